// label: windows_e2e
// links: tsry_shell tsry_journey
// timeout: 300
// The Windows program's start under wine: `--measure-startup` prints its one
// line and ends without reading or writing the configuration; a plain start
// shows the window with the untitled note's title and its first frame, and
// writes the default settings.toml beside the program; the first frame is
// the Linux build's first frame, pixel for pixel (the same fonts and the
// same text stack); with none of the interface fonts in the Windows Fonts
// folder the program still starts, draws its window and takes keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "support/journey_layout.h"
#include "support/wine_journey.h"

namespace tsry::journey {
namespace {

using WindowsStart = WineJourneyTest;

TEST_F(WindowsStart, MeasuredStartPrintsOneLineAndTouchesNoConfiguration) {
    const std::string out = j->log("measure");
    const auto began = std::chrono::steady_clock::now();
    const int rc = finish(launch({wine_runner(), j->app("tessary.exe"), "--measure-startup"},
                                 environment(prefix.env()), out),
                          120s);
    std::cerr << "first start in the new prefix: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - began)
                     .count()
              << " ms\n";
    EXPECT_EQ(rc, 0);
    const std::string said = without_restart_notes(read_file(out));
    EXPECT_TRUE(std::regex_match(
        said, std::regex(R"(first_frame_ms=\d+\.\d{3},processing_ms=\d+\.\d{3}\n)")))
        << "printed: " << shown(said);
    EXPECT_FALSE(file_exists(j->app("settings.toml")));
    EXPECT_FALSE(file_exists(j->app("session.toml")));
}

TEST_F(WindowsStart, TheWindowShowsTheUntitledNoteAndWritesItsSettings) {
    ASSERT_TRUE(j->start()) << j->problem();
    EXPECT_EQ(j->wait_title("Untitled.md \u2014 Tessary"), "Untitled.md \u2014 Tessary");
    // 1280 × 800 logical pixels at the scale of 1 wine reports.
    const Picture shot = j->screenshot("first-window");
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 800);
    // The configuration thread, started after the first frame, writes the
    // default settings beside the program, byte for byte as on Linux.
    const std::string golden = read_file(TSRY_SOURCE_DIR "/tests/core/config/data/settings.toml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(wait_for_text(j->app("settings.toml"), golden, 30s), golden);
    keep_picture(j->last_screenshot(), "windows-first-window.png");
}

// The rows and columns where two pictures differ, as one bounding box per
// band of rows that differ, for the failure message.
std::string differing_regions(const Picture& a, const Picture& b) {
    std::ostringstream out;
    int band_top = -1, left = a.width, right = -1;
    for (int y = 0; y <= a.height; ++y) {
        int row_left = a.width, row_right = -1;
        if (y < a.height)
            for (int x = 0; x < a.width; ++x)
                if (a.at(x, y) != b.at(x, y)) {
                    row_left = std::min(row_left, x);
                    row_right = x;
                }
        if (row_right >= 0) {
            if (band_top < 0) band_top = y;
            left = std::min(left, row_left);
            right = std::max(right, row_right);
        } else if (band_top >= 0) {
            out << " [" << left << "," << band_top << " " << right - left + 1 << "x" << y - band_top
                << "]";
            band_top = -1;
            left = a.width;
            right = -1;
        }
    }
    return out.str();
}

// Keeps the picture in the build folder (as a PPM file) for people to look at.
void keep_ppm(const Picture& p, const std::string& name) {
    std::string bytes =
        "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    for (uint32_t px : p.pixels) {
        bytes += char((px >> 16) & 0xFF);
        bytes += char((px >> 8) & 0xFF);
        bytes += char(px & 0xFF);
    }
    write_file(std::string(TSRY_BINARY_DIR) + "/" + name, bytes);
}

TEST_F(WindowsStart, TheFirstFrameIsTheLinuxBuildsFirstFrame) {
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_EQ(j->wait_title("Untitled.md \u2014 Tessary"), "Untitled.md \u2014 Tessary");
    // The Linux build's shell on a window of the same size paints the same
    // frame with the five interface fonts.
    HeadlessLayout layout;
    layout.resize(1280, 800);
    // The harness's own configuration folder does not exist: the message
    // its settings load leaves is not the program's.
    layout.app().status.clear();
    layout.frame();
    const Picture want = layout.picture();
    // One difference is known and named: once the list of installed fonts
    // has replaced the five interface fonts (a thread started by the first
    // frame), the Heading menu's "\u25be", which Segoe UI lacks, falls back to
    // Consolas (DejaVu Sans Mono here) instead of Segoe UI Symbol (DejaVu
    // Sans): the wider glyph moves the toolbar's buttons after it. Without
    // consola.ttf in the prefix that band is equal too.
    const auto heading = layout.chrome<chrome::HeadingMenu>();
    ASSERT_TRUE(heading);
    const Rect band{heading->x, heading->y, 1280 - uint32_t(heading->x), heading->h};
    auto outside_band = [&](const Picture& p) {
        Picture masked = p;
        for (int y = band.y; y < band.y + int(band.h); ++y)
            for (int x = band.x; x < band.x + int(band.w); ++x)
                masked.pixels[size_t(y) * size_t(p.width) + size_t(x)] = 0;
        return masked;
    };
    const Picture want_masked = outside_band(want);
    const Picture got = j->wait_picture([&](const Picture& p) {
        return p.width == want.width && p.height == want.height &&
               outside_band(p).same(want_masked, 0, 0, want.width, want.height);
    });
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    const Picture got_masked = outside_band(got);
    EXPECT_EQ(got_masked.changed(want_masked, 0, 0, want.width, want.height), 0)
        << "differs in" << differing_regions(got_masked, want_masked);
    if (HasFailure()) {
        keep_ppm(got, "windows-first-frame.ppm");
        keep_ppm(want, "linux-first-frame.ppm");
    }
}

TEST_F(WindowsStart, WithoutTheInterfaceFontsTheWindowIsStillDrawnAndTakesKeys) {
    // A Windows whose Fonts folder lacks the five files: each is skipped
    // without a word, and nothing else in the prefix's folder has a font.
    const std::string fonts = prefix.path() + "/drive_c/windows/Fonts";
    for (const InterfaceFont& f : interface_font_files())
        std::filesystem::remove(fonts + "/" + f.file);
    for (const auto& e : std::filesystem::directory_iterator(fonts))
        ADD_FAILURE() << "a font is left in the Fonts folder: " << e.path();
    ASSERT_TRUE(j->start()) << j->problem();
    ASSERT_EQ(j->wait_title("Untitled.md \u2014 Tessary"), "Untitled.md \u2014 Tessary");
    const Picture first = j->settled();
    j->screenshot("no-fonts");
    keep_picture(j->last_screenshot(), "windows-no-fonts.png");
    ASSERT_EQ(first.width, 1280);
    ASSERT_EQ(first.height, 800);
    // The frame without text: the menu bar, the panels, the tab strip and
    // the status bar still have their own colours.
    std::set<uint32_t> colours(first.pixels.begin(), first.pixels.end());
    EXPECT_GE(colours.size(), 3u);
    // Still alive once the list of installed fonts (none) has come in, and
    // a key still edits the note.
    j->focus();
    j->type("x");
    EXPECT_EQ(j->wait_title("\u25cf Untitled.md \u2014 Tessary"),
              "\u25cf Untitled.md \u2014 Tessary");
    EXPECT_TRUE(j->running());
}

}  // namespace
}  // namespace tsry::journey
