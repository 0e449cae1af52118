#!/usr/bin/env bash
# Counts what makes the shell (src/ui) hard to change, for comparing two
# trees (e.g. a branch and main):
#   - function definitions (lambdas too) taking `App&` (not const), and `const App&`
#   - includes between the shell's folders: the folder pairs ("arrows") and
#     those that run against the README's layer table (see check-layers.sh)
#   - call sites passing a bare `true` or `false` as an argument, in all of
#     src (by folder), not only the shell; a value stored in a flag
#     (std::exchange(flag, false), flag.store(true)) is no argument of that
#     kind and is left out
#   - direct writes of `app.status`
#   - bare pixel measures in paint/ and gui/: a number written as the length
#     of a scaled measure (len(c, 9), off(c, 6), S(30), s(46),
#     scaled_len(44, scale)) instead of a kStyle field
# Comments and string literals are left out of every count.
#
#   tools/shell-counts.sh [root] [--list]   (--list: print what is counted)
set -euo pipefail
root=.
list=0
for a in "$@"; do
    case $a in
        --list) list=1 ;;
        *) root=$a ;;
    esac
done
cd "$root"

perl -e '
    use strict;
    use warnings;
    my $list = shift;
    my (%rank, %allowed);
    if (open(my $r, "<", "README.md")) {
        my ($inside, $row) = (0, 0);
        while (<$r>) {
            if (/^<!-- \/layers/) { $inside = 0; next }
            if (/^<!-- layers/) { $inside = 1; next }
            next unless $inside;
            my @t = split;
            next unless @t;
            if ($t[0] eq "except" && @t > 3 && $t[2] eq "->") { $allowed{"$t[1] $t[3]"} = 1; next }
            next unless $t[0] =~ m{/$};
            ++$row;
            for my $f (@t) { last unless $f =~ m{^([a-z_]+)/$}; $rank{$1} = $row }
        }
    }
    # Comments, string and character literals out; preprocessor lines out.
    # Line breaks inside them stay, so that a listed line number is right.
    sub strip {
        my ($src) = @_;
        my $keep = sub { "\n" x (() = $_[0] =~ /\n/g) };
        $src =~ s{/\*(.*?)\*/}{" " . $keep->($1)}gse;
        $src =~ s{//[^\n]*}{}g;
        $src =~ s{R"([^(]*)\((.*?)\)\1"}{"\"\"" . $keep->($2)}gse;
        $src =~ s{"(?:\\.|[^"\\\n])*"}{""}g;
        $src =~ s{\x27(?:\\.|[^\x27\\\n])*\x27}{\x27\x27}g;
        $src =~ s{^[ \t]*#[^\n]*}{}mg;
        return $src;
    }
    my @files = sort split /\n/, `find src/ui -name "*.h" -o -name "*.cpp"`;
    my ($app, $const_app, $bools, $status) = (0, 0, 0, 0);
    my (%arrows, %up, %named);
    for my $file (@files) {
        open(my $fh, "<", $file) or die "$file: $!";
        local $/;
        my $src = <$fh>;
        my ($from) = $file =~ m{^src/ui/([^/]+)/};
        while ($src =~ /^\s*#\s*include\s+"ui\/([a-z_]+)\/([^"]+)"/mg) {
            my ($to, $hdr) = ($1, $2);
            next if $to eq $from;
            $arrows{"$from -> $to"} = 1;
            next unless exists $rank{$from} && exists $rank{$to};
            next if $rank{$to} > $rank{$from};
            my $rel = substr($file, length("src/ui/"));
            if ($allowed{"$rel $to/$hdr"}) { $named{"$from -> $to"} = 1 } else { $up{"$from -> $to"} = 1 }
        }
        $src = strip($src);
        # A definition: a name (or a lambda'"'"'s ]) and its parameter list,
        # then the body, perhaps after const, noexcept, a return type or an
        # initializer list.
        while ($src =~ /(\b[A-Za-z_]\w*|\])\s*(\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\))\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>,\s*&]+?\s*)?(?::[^;{}]*?)?\{/gs) {
            my ($name, $params) = ($1, $2);
            next if $name =~ /^(if|for|while|switch|catch|return|sizeof|decltype)$/;
            my $shown = $name eq "]" ? "lambda" : $name;
            if ($params =~ /(?<!const )(?<![\w:])App\s*&(?!&)/) {
                ++$app;
                print "App&: $file: $shown\n" if $list;
            } elsif ($params =~ /const\s+App\s*&/) {
                ++$const_app;
            }
        }
        while ($src =~ /\b\w+(?:\.|->)status\s*(?:=(?!=)|\+=|\.(?:clear|assign|append)\s*\()/g) {
            ++$status;
            print "status: $file\n" if $list;
        }
    }
    # Bare bools over all of src: a literal true or false passed as an
    # argument (or an element of a braced list) says nothing of what it means.
    # A designated initializer (.name = true) names it and is not counted.
    # Nor is a value stored in a flag rather than an option chosen: a flag
    # taken, std::exchange(flag, false), or set, flag.store(true), where the
    # call itself says what the literal is. Those are listed apart.
    my $store = qr/(?:\bstd::exchange\s*\(\s*[\w.>-]+\s*,|\w\s*\.store\s*\()\s*\K(?:true|false)(?=\s*\))/;
    my %bools_in;
    for my $file (sort split /\n/, `find src -name "*.h" -o -name "*.cpp"`) {
        open(my $fh, "<", $file) or die "$file: $!";
        local $/;
        my $src = <$fh>;
        $src = strip($src);
        my ($area) = $file =~ m{^src/([^/]+)/};
        if ($list) {
            while ($src =~ /$store/g) {
                my $line = () = substr($src, 0, pos($src)) =~ /\n/g;
                printf "value stored (not counted): %s:%d\n", $file, $line + 1;
            }
        }
        $src =~ s/$store/value/g;
        while ($src =~ /(\b\w+)?\s*([(,{])\s*(true|false)\s*(?=[,)}])/g) {
            # A loop or branch on a constant passes nothing to anyone.
            next if $2 eq "(" && defined $1 && $1 =~ /^(while|if|for|switch|return)$/;
            ++$bools;
            ++$bools_in{$area};
            if ($list) {
                my $line = () = substr($src, 0, pos($src)) =~ /\n/g;
                printf "bool: %s:%d\n", $file, $line + 1;
            }
        }
    }
    my $measures = 0;
    for my $file (grep { m{^src/ui/(paint|gui)/} } @files) {
        open(my $fh, "<", $file) or die "$file: $!";
        local $/;
        my $src = strip(<$fh>);
        my $number = qr/\d+(?:\.\d+)?f?/;
        my $found = () = $src =~ /\b(?:len|off|S)\(\s*(?:c\s*,\s*)?$number\s*\)/g;
        $found += () = $src =~ /\bs\(\s*$number\s*\)/g;
        $found += () = $src =~ /\bscaled_len\(\s*$number\s*,/g;
        $measures += $found;
        print "measures: $file: $found\n" if $list && $found;
    }
    my $n = keys %arrows;
    printf "functions taking App&:           %d (const App&: %d)\n", $app, $const_app;
    printf "arrows between shell folders:    %d, against the layer table: %d unnamed, %d named\n",
        $n, scalar(keys %up), scalar(keys %named);
    print "  up: $_\n" for sort keys %up;
    print "  named: $_\n" for sort keys %named;
    printf "bare true/false arguments in src: %d%s\n", $bools,
        %bools_in ? " (" . join(", ", map { "$_ $bools_in{$_}" } sort keys %bools_in) . ")" : "";
    printf "direct writes of the status:     %d\n", $status;
    printf "bare measures in paint/, gui/:   %d\n", $measures;
' "$list"
