// label: e2e
// links: tsry_export tsry_fonts tsry_journey
// The editor and a browser agree on right-to-left and mixed lines. The lines
// go through the program's own HTML export (its blocks marked dir="auto")
// and headless Chromium renders the page; the editor view lays the same
// lines out and they are drawn into a canvas. In both pictures each word
// (or letter) is painted in a colour of its own, and the colours' ink must
// come in the same order from left to right on every line. Pixels are not
// compared: the two rasterisers and their fonts differ.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/export/export_html.h"
#include "editor_fixture.h"
#include "render/fonts/ui_fonts.h"
#include "render/text/draw_text.h"
#include "support/journey.h"
#include "support/temp_folder.h"

namespace tsry {
namespace {

using editor_test::Doc;
using editor_test::make_doc;
using journey::Picture;

constexpr uint32_t kColours[] = {0xFF0000, 0x00C000, 0x0000FF, 0xC000C0};

struct Part {
    std::string text;
    int colour;  // index into kColours; -1: the text's own colour
};
using Line = std::vector<Part>;

// The lines of the comparison, as Markdown source.
const std::vector<Line>& lines() {
    static const std::vector<Line> all = {
        {{"# ", -1}, {"שלום", 0}, {" ", -1}, {"עולם", 1}, {" ", -1}, {"abc", 2}},
        {{"- ", -1}, {"עולם", 0}, {" ", -1}, {"123", 1}},
        {{"abc", 0}, {" ", -1}, {"שלום", 1}, {" ", -1}, {"def", 2}},
        {{"مرحبا", 0}, {" ", -1}, {"بالعالم", 1}, {" ", -1}, {"123", 2}},
        {{"שלום", 0}, {" ", -1}, {"abc", 1}, {" ", -1}, {"עולם", 2}},
        // Letters of one word, after a Latin word in a left-to-right line.
        {{"abc ", -1}, {"ש", 0}, {"ל", 1}, {"ו", 2}, {"ם", 3}},
    };
    return all;
}

std::string plain(const Line& line) {
    std::string s;
    for (const Part& p : line) s += p.text;
    return s;
}

// The same line with each coloured part in a span of its colour (raw HTML,
// which the export passes through).
std::string coloured_markdown(const Line& line) {
    std::string s;
    char hex[8];
    for (const Part& p : line) {
        if (p.colour < 0) {
            s += p.text;
            continue;
        }
        std::snprintf(hex, sizeof hex, "%06X", kColours[p.colour]);
        s += std::string("<span style=\"color:#") + hex + "\">" + p.text + "</span>";
    }
    return s;
}

// The word colour a pixel's ink is nearest to, -1 for the background and
// for ink of the text's own colour (black or grey). Anti-aliased ink is the
// colour mixed with white, which keeps the proportions of what it lacks.
int ink_colour(uint32_t rgb) {
    const float lack[3] = {255.0f - float((rgb >> 16) & 0xFF), 255.0f - float((rgb >> 8) & 0xFF),
                           255.0f - float(rgb & 0xFF)};
    const float most = std::max({lack[0], lack[1], lack[2]});
    if (most < 64) return -1;
    int best = -1;
    float best_d = 1e9f;
    for (int k = -1; k < int(std::size(kColours)); ++k) {
        const uint32_t c = k < 0 ? 0x000000 : kColours[k];
        const float want[3] = {255.0f - float((c >> 16) & 0xFF), 255.0f - float((c >> 8) & 0xFF),
                               255.0f - float(c & 0xFF)};
        const float want_most = std::max({want[0], want[1], want[2]});
        float d = 0;
        for (int i = 0; i < 3; ++i) d += std::pow(lack[i] / most - want[i] / want_most, 2.0f);
        if (d < best_d) {
            best_d = d;
            best = k;
        }
    }
    return best;
}

bool inked(uint32_t rgb) {
    return std::min({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}) < 192;
}

// For each band of rows with ink (gaps under 6 rows belong to the band),
// the colours present from left to right by the mean x of their ink.
std::vector<std::vector<int>> colour_order_by_line(const Picture& p) {
    std::vector<std::pair<int, int>> bands;
    int gap = 1000;
    for (int y = 0; y < p.height; ++y) {
        bool any = false;
        for (int x = 0; x < p.width && !any; ++x) any = inked(p.at(x, y));
        if (!any) {
            ++gap;
            continue;
        }
        if (gap < 6 && !bands.empty())
            bands.back().second = y + 1;
        else
            bands.emplace_back(y, y + 1);
        gap = 0;
    }
    std::vector<std::vector<int>> out;
    for (const auto& [y0, y1] : bands) {
        std::vector<double> sum(std::size(kColours), 0);
        std::vector<int> count(std::size(kColours), 0);
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int k = ink_colour(p.at(x, y));
                if (k < 0) continue;
                sum[size_t(k)] += x;
                ++count[size_t(k)];
            }
        std::vector<std::pair<double, int>> present;
        for (size_t k = 0; k < count.size(); ++k)
            if (count[k] >= 15) present.emplace_back(sum[k] / count[k], int(k));
        std::sort(present.begin(), present.end());
        std::vector<int> order;
        for (const auto& e : present) order.push_back(e.second);
        out.push_back(order);
    }
    return out;
}

void save_png(const Picture& p, const std::string& png) {
    const std::string ppm = png + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << p.width << " " << p.height << "\n255\n";
        for (uint32_t px : p.pixels) {
            const char rgb[3] = {char(px >> 16), char(px >> 8), char(px)};
            out.write(rgb, 3);
        }
    }
    journey::tool({"/usr/bin/convert", ppm, png});
    std::filesystem::remove(ppm);
}

// The editor's picture of the lines: one note holding them, the caret on a
// first line of its own (so their markers are hidden), each segment drawn
// with its glyphs in their part's colour.
Picture editor_picture() {
    FontSystem fonts = make_font_system(ui_locale, build_system_font_database());
    std::string text = "x\n";
    std::vector<uint64_t> starts;
    for (const Line& line : lines()) {
        text += "\n";
        starts.push_back(Rope::from_text(text).len_chars());
        text += plain(line) + "\n";
    }
    Doc d = make_doc(text);
    d.buf.cursor = d.buf.anchor = 0;
    EditorView view;
    const Settings settings = default_settings();
    const Rect rect{20, 20, 760, 2000};
    layout_visible_lines(view, d.buf, d.index, editor_style(settings, 1.0f), fonts, rect);

    Framebuffer fb;
    resize_framebuffer(fb, 800, 700);
    std::fill(fb.pixels.begin(), fb.pixels.end(), 0xFFFFFF);
    for (size_t i = 0; i < lines().size(); ++i) {
        const LayoutLine* seg = nullptr;
        for (const LayoutLine& l : view.lines)
            if (l.first_char == starts[i]) seg = &l;
        EXPECT_TRUE(seg) << "line " << i;
        if (!seg) continue;
        // Source characters where each part ends.
        std::vector<uint64_t> ends;
        uint64_t chars = 0;
        for (const Part& p : lines()[i])
            ends.push_back(chars += Rope::from_text(p.text).len_chars());
        TextLayout layout = seg->buffer;
        for (LayoutRun& run : layout.runs)
            for (LayoutGlyph& g : run.glyphs) {
                const uint64_t ch =
                    source_char_at(seg->styled, seg->line_starts[run.line] + g.start);
                const size_t part =
                    size_t(std::upper_bound(ends.begin(), ends.end(), ch) - ends.begin());
                const int colour = part < ends.size() ? lines()[i][part].colour : -1;
                g.color = 0xFF000000u | (colour < 0 ? 0x000000u : kColours[colour]);
            }
        draw_text(fb, fonts, layout, rect.x, rect.y + int32_t(seg->y),
                  Rect{0, 0, fb.width, fb.height});
    }
    Picture p;
    p.width = int(fb.width);
    p.height = int(fb.height);
    for (uint32_t px : fb.pixels) p.pixels.push_back(px & 0xFFFFFF);
    return p;
}

// Chromium's picture of the exported page of the lines.
Picture browser_picture(const TempFolder& dir) {
    std::string markdown;
    for (const Line& line : lines()) markdown += coloured_markdown(line) + "\n\n";
    auto page = render_export_page(Rope::from_text(markdown), "bidi.html");
    EXPECT_TRUE(page.ok());
    if (!page.ok()) return {};
    dir.write("bidi.html", *page);
    dir.make_folder("profile");
    dir.make_folder("home");
    const std::string shot = dir.at("page.png");
    std::vector<std::string> argv = {"chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--user-data-dir=" + dir.at("profile"),
                                     "--window-size=800,700",
                                     "--screenshot=" + shot,
                                     "file://" + dir.at("bidi.html")};
    // Its sandbox cannot start as root, and needs no switching off otherwise.
    if (::geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
    const pid_t chromium = journey::launch(argv, testing::environment({"HOME=" + dir.at("home")}),
                                           dir.at("chromium.log"));
    EXPECT_EQ(journey::finish(chromium, std::chrono::seconds(120)), 0) << dir.read("chromium.log");
    return journey::read_picture(shot);
}

TEST(BidiAgainstBrowser, WordsComeInTheBrowsersOrderOnEveryLine) {
    TempFolder dir;
    const Picture browser = browser_picture(dir);
    ASSERT_EQ(browser.width, 800) << "no picture of the page";
    const Picture editor = editor_picture();
    const std::string keep = std::string(TSRY_BINARY_DIR) + "/Testing/Temporary/";
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(dir.at("page.png"), keep + "bidi-browser.png",
                               std::filesystem::copy_options::overwrite_existing);
    save_png(editor, keep + "bidi-editor.png");

    const auto in_browser = colour_order_by_line(browser);
    const auto in_editor = colour_order_by_line(editor);
    ASSERT_EQ(in_browser.size(), lines().size()) << "lines of ink in the browser's picture";
    ASSERT_EQ(in_editor.size(), lines().size()) << "lines of ink in the editor's picture";
    for (size_t i = 0; i < lines().size(); ++i) {
        size_t coloured = 0;
        for (const Part& p : lines()[i]) coloured += p.colour >= 0;
        EXPECT_EQ(in_browser[i].size(), coloured) << plain(lines()[i]);
        EXPECT_EQ(in_editor[i], in_browser[i]) << plain(lines()[i]);
    }
}

}  // namespace
}  // namespace tsry
