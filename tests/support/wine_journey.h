// Journeys of the Windows program: `tessary.exe` of the Windows build run
// under wine on an X server of the test's own (tests/support/journey.h),
// from a fresh wine prefix of the journey's own with the five interface
// fonts in its Windows Fonts folder (the Linux build's free fonts under the
// Windows fonts' file and family names), driven and looked at from outside
// as the Linux build's journeys are.
//
// - The prefix is a hard-linked copy of the one made once into the cache
//   (tools/windows/wine-prefix.sh): wine replaces the files it writes, so
//   the cached one stays as it was. Its windows are managed by the window
//   manager, as on a desktop (the unit tests' prefix says otherwise).
// - Each prefix has a wineserver of its own, ended with the journey.
// - The program is build-windows/tessary.exe beside the sources, or the one
//   TSRY_WINDOWS_PROGRAM names; without one the journeys are skipped
//   (`make test-windows-e2e` builds it first).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/journey.h"

namespace tsry::journey {

inline std::string windows_program_path() {
    const char* given = std::getenv("TSRY_WINDOWS_PROGRAM");
    return given && *given ? given : std::string(TSRY_SOURCE_DIR) + "/build-windows/tessary.exe";
}

inline std::string wine_binary() {
    for (const char* p : {"/usr/lib/wine/wine64", "/usr/bin/wine64", "/usr/bin/wine"})
        if (file_exists(p)) return p;
    return "wine64";
}

// The first line of error output of a start in which wine could not map
// the program (0x7ffe0000 taken), which ran nothing: such a start is made
// again (here and in tools/windows/wine-run.sh).
inline constexpr const char* kWineUnmappedStart = "failed to map the shared user data";

// What a journey runs a Windows program to its end with: wine, through the
// runner that starts a program again when wine could not map it (as the
// unit tests' runs do). A program whose window is looked for by its process
// is started by wine itself (windows_program).
inline std::string wine_runner() {
    return std::string(TSRY_SOURCE_DIR) + "/tools/windows/wine-run.sh";
}

// A program's output without what a start made again left before it:
// wine's line about the shared user data and the runner's about starting
// again.
inline std::string without_restart_notes(const std::string& output) {
    std::string kept;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        end = end == std::string::npos ? output.size() : end + 1;
        const std::string_view line(output.data() + at, end - at);
        const bool note =
            line.find(kWineUnmappedStart) != line.npos || line.rfind("wine-run.sh: ", 0) == 0;
        if (!note) kept.append(line);
        at = end;
    }
    return kept;
}

inline std::string wineserver_binary() {
    const std::string beside =
        std::filesystem::path(wine_binary()).parent_path().string() + "/wineserver";
    return file_exists(beside) ? beside : "/usr/bin/wineserver";
}

// The Windows form of a Linux path, as wine's Z: drive shows it.
inline std::string windows_path(const std::string& unix_path) {
    std::string out = "Z:";
    for (char c : unix_path) out += c == '/' ? '\\' : c;
    return out;
}

// The Debian fonts that stand in for the interface's Windows fonts (the
// ones the Linux build loads), by the Windows file name the program loads,
// with the family and style names the Windows fonts have.
struct InterfaceFont {
    std::string file;
    std::string source;
    std::string family;
    std::string style;
};
inline const std::vector<InterfaceFont>& interface_font_files() {
    static const std::vector<InterfaceFont> files = {
        {"segoeui.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "Segoe UI",
         "Regular"},
        {"segoeuib.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", "Segoe UI", "Bold"},
        {"segoeuii.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf", "Segoe UI",
         "Italic"},
        {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Segoe UI Symbol",
         "Regular"},
        {"consola.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "Consolas",
         "Regular"},
    };
    return files;
}

// The font file with its naming table replaced by one that names the
// family and style given (Windows platform, US English): the program finds
// the Windows families by name there, as it finds the real fonts on Windows
// (the Linux build maps the names to the free fonts' own instead). The new
// table goes at the end of the file and the table directory points to it;
// the glyphs are untouched. Whether it could be written.
inline bool write_renamed_font(const std::string& source, const std::string& target,
                               const std::string& family, const std::string& style) {
    std::string font = read_file(source);
    const auto u16 = [&](size_t at) {
        return (unsigned(uint8_t(font[at])) << 8) | unsigned(uint8_t(font[at + 1]));
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) font[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    if (font.size() < 12) return false;
    const unsigned tables = u16(4);
    size_t name_record = 0;
    for (unsigned i = 0; i < tables; ++i)
        if (font.compare(12 + 16 * i, 4, "name") == 0) name_record = 12 + 16 * i;
    if (name_record == 0) return false;

    std::string postscript = family + "-" + style;
    std::erase(postscript, ' ');
    const std::vector<std::pair<unsigned, std::string>> names = {
        {1, family},
        {2, style},
        {4, style == "Regular" ? family : family + " " + style},
        {6, postscript}};
    std::string table, strings;
    const auto add16 = [](std::string& out, unsigned v) {
        out += char((v >> 8) & 0xFF);
        out += char(v & 0xFF);
    };
    add16(table, 0);
    add16(table, unsigned(names.size()));
    add16(table, unsigned(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        add16(table, 3);      // Windows
        add16(table, 1);      // Unicode BMP
        add16(table, 0x409);  // US English
        add16(table, id);
        add16(table, unsigned(text.size() * 2));
        add16(table, unsigned(strings.size()));
        for (char c : text) add16(strings, uint8_t(c));  // ASCII names
    }
    table += strings;

    while (font.size() % 4 != 0) font += '\0';
    const size_t offset = font.size();
    font += table;
    std::string padded = table;
    while (padded.size() % 4 != 0) padded += '\0';
    uint32_t sum = 0;
    for (size_t i = 0; i < padded.size(); i += 4)
        sum += (uint32_t(uint8_t(padded[i])) << 24) | (uint32_t(uint8_t(padded[i + 1])) << 16) |
               (uint32_t(uint8_t(padded[i + 2])) << 8) | uint32_t(uint8_t(padded[i + 3]));
    put32(name_record + 4, sum);
    put32(name_record + 8, uint32_t(offset));
    put32(name_record + 12, uint32_t(table.size()));
    while (font.size() % 4 != 0) font += '\0';
    write_file(target, font);
    return read_file(target).size() == font.size();
}

// A wine prefix of a journey's own, in a temporary folder.
class WinePrefix {
  public:
    WinePrefix() {
        const auto began = std::chrono::steady_clock::now();
        int rc = 0;
        const std::string tool = std::string(TSRY_SOURCE_DIR) + "/tools/windows/wine-prefix.sh";
        // Made once into the cache: some 30 s the first time.
        const std::string cached = first_line(run_output({tool}, &rc, std::chrono::seconds(300)));
        if (rc != 0 || cached.empty()) {
            problem_ = "tools/windows/wine-prefix.sh failed (" + std::to_string(rc) + ")";
            return;
        }
        path_ = dir_.at("prefix");
        if (run_output({"/bin/cp", "-al", cached, path_}, &rc, std::chrono::seconds(120)),
            rc != 0) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
            run_output({"/bin/cp", "-a", cached, path_}, &rc, std::chrono::seconds(300));
            if (rc != 0) {
                problem_ = "the wine prefix could not be copied";
                return;
            }
        }
        // Registry files of its own: wine writes one that has other links in
        // place, which would carry this journey's settings into the cached
        // prefix. In the user's, the window manager manages wine's windows,
        // as on a desktop.
        for (const char* name : {"system.reg", "userdef.reg", "user.reg"}) {
            const std::string file = path_ + "/" + name;
            std::string reg = read_file(file);
            const std::string unmanaged = "\"Managed\"=\"N\"";
            if (const size_t at = reg.find(unmanaged);
                std::string_view(name) == "user.reg" && at != std::string::npos)
                reg.replace(at, unmanaged.size(), "\"Managed\"=\"Y\"");
            std::filesystem::remove(file);
            write_file(file, reg);
        }
        const std::string fonts = path_ + "/drive_c/windows/Fonts";
        std::filesystem::create_directories(fonts);
        for (const InterfaceFont& f : interface_font_files()) {
            if (!write_renamed_font(f.source, fonts + "/" + f.file, f.family, f.style)) {
                problem_ = "no font " + f.source;
                return;
            }
        }
        made_in_ = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - began);
        ready_ = true;
    }
    ~WinePrefix() {
        // The prefix's wineserver, and with it every wine process of it.
        if (!path_.empty()) launch_and_wait({wineserver_binary(), "-k"}, std::chrono::seconds(20));
    }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    bool ready() const { return ready_; }
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }
    std::chrono::milliseconds made_in() const { return made_in_; }

    std::vector<std::string> env() const {
        // The memory manager's errors on: a start that ran nothing is read
        // from them.
        return {"WINEPREFIX=" + path_, "WINEDEBUG=-all,err+virtual",
                "WINEDLLOVERRIDES=mscoree,mshtml="};
    }

    // Runs a command with the prefix's environment to its end; its status.
    int launch_and_wait(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                        const std::string& log = "") const {
        return finish(launch(argv, environment(env()), log), limit);
    }

  private:
    TempFolder dir_;
    std::string path_;
    std::string problem_;
    bool ready_ = false;
    std::chrono::milliseconds made_in_{0};
};

// The Windows program run under wine with the prefix.
inline ProgramCopy windows_program(const WinePrefix& prefix) {
    ProgramCopy p;
    p.source = windows_program_path();
    p.name = "tessary.exe";
    p.launcher = {wine_binary()};
    p.unstarted_mark = kWineUnmappedStart;
    p.env = prefix.env();
    // The first start in a new prefix starts wine's services too.
    p.window_seconds = 90;
    return p;
}

// One journey of the Windows program per test, on an X server and in a
// wine prefix of its own; skipped when there is no Windows program.
class WineJourneyTest : public ::testing::Test {
  public:
    void SetUp() override {
        if (!file_exists(windows_program_path()))
            GTEST_SKIP() << "no Windows program at " << windows_program_path()
                         << " (make windows builds it)";
        ASSERT_TRUE(display.ready()) << display.problem();
        ASSERT_TRUE(prefix.ready()) << prefix.problem();
        std::cerr << "wine prefix ready in " << prefix.made_in().count() << " ms\n";
        j = std::make_unique<Journey>(display, windows_program(prefix));
    }
    void TearDown() override {
        if (j && HasFailure()) report_failed_journey(*j);
        // The program first, then the X server it shows its window on and
        // the prefix's wineserver.
        j.reset();
    }

    VirtualDisplay display;
    WinePrefix prefix;
    std::unique_ptr<Journey> j;
};

}  // namespace tsry::journey
