# Shell functions (sourced, not run) that read this machine's own apt
# sources, so that no script of ours names a mirror: the fresh-machine test
# gives them to its new root, the Windows dependency build asks the same
# archives for Debian's source packages.

# This machine's entries as one-line "deb URI SUITE COMPONENTS", from both
# formats apt reads (deb822 *.sources and one-line *.list files).
machine_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # deb822 stanzas: fields until a blank line.
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "")
          for (i = 1; i <= split(suites, s, " "); i++)
            for (j = 1; j <= split(uris, u, " "); j++)
              print "deb", u[j], s[i], comps
        types = uris = suites = comps = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
      key == "types" { types = $0 } key == "uris" { uris = $0 }
      key == "suites" { suites = $0 } key == "components" { comps = $0 }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    # Options in brackets ([arch=amd64 signed-by=…]) are left out.
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" && NF >= 4 { $1 = "deb"; print }'
  done
}

# The Debian 12 entries among them, main only: "deb URI SUITE main" for
# bookworm, bookworm-updates and bookworm-security, each once.
debian12_sources() {
  machine_sources | awk '$3 ~ /^bookworm(-updates|-security)?$/ { print $1, $2, $3, "main" }' | sort -u
}
