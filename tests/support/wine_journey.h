// Journeys of the Windows program: `tessary.exe` of the Windows build run
// under wine on an X server of the test's own (tests/support/journey.h),
// from a fresh wine prefix of the journey's own with the five interface
// fonts in its Windows Fonts folder, driven and looked at from outside as
// the Linux build's journeys are.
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

// The Debian fonts that stand in for the interface's Windows fonts, by the
// Windows file name the program loads.
inline const std::vector<std::pair<std::string, std::string>>& interface_font_files() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"segoeui.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
        {"segoeuib.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
        {"segoeuii.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf"},
        {"seguisym.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"consola.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    };
    return files;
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
        // The user's registry, a copy of its own: the window manager
        // manages wine's windows, as on a desktop.
        const std::string user_reg = path_ + "/user.reg";
        std::string reg = read_file(user_reg);
        const std::string unmanaged = "\"Managed\"=\"N\"";
        if (const size_t at = reg.find(unmanaged); at != std::string::npos)
            reg.replace(at, unmanaged.size(), "\"Managed\"=\"Y\"");
        std::filesystem::remove(user_reg);
        write_file(user_reg, reg);
        const std::string fonts = path_ + "/drive_c/windows/Fonts";
        std::filesystem::create_directories(fonts);
        for (const auto& [name, source] : interface_font_files()) {
            std::error_code ec;
            std::filesystem::copy_file(source, fonts + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) {
                problem_ = "no font " + source;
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
        return {"WINEPREFIX=" + path_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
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
