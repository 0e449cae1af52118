// links: tsry_shell
// Feeds arbitrary bytes as file names through what the shell does with a
// listed name: the listing itself, go to file's fuzzy scoring and rows, the
// new-note dialog's folder (display_path), the tab's name, and the painting
// of the palette's rows. The input is split at "/" (no name holds one): the
// first piece is typed into the field, the rest are names in the root and
// in a folder named by the second piece. Whatever reaches the screen must be
// valid UTF-8 on one line; nothing may abort.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_text.h"
#include "base/utf8.h"
#include "core/storage/listing.h"
#include "core/workspace/fuzzy.h"
#include "render/canvas/framebuffer.h"
#include "render/fonts/ui_fonts.h"
#include "ui/gui/palette.h"
#include "ui/paint/overlays_parts.h"
#include "ui/state/app.h"
#include "ui/state/document.h"
#include "ui/tasks/search_threads.h"
#include "ui/workspace/workspace.h"

namespace {

using namespace tsry;

void check(bool cond) {
    if (!cond) std::abort();
}

// Shown text: valid UTF-8 with no line break in it.
void check_shown(std::string_view text) {
    check(check_utf8(text).state == Utf8State::Complete);
    check(text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos);
}

std::vector<std::string> pieces(std::string_view data) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= data.size()) {
        const size_t end = std::min(data.find('/', start), data.size());
        out.emplace_back(data.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

struct Painter {
    FontSystem fonts = load_ui_fonts();
    Framebuffer canvas;
    UiTextCache texts;
    MeasureCache measures;
    Palette palette = dark_palette(0xD9AA72);

    void paint(const Overlay& overlay) {
        resize_framebuffer(canvas, 900, 600);
        FrameHits hits;
        DrawContext c{canvas, fonts,   texts, measures, hits,  "Segoe UI",
                      1.0f,   palette, false, true,     false, std::nullopt};
        paint_palette(overlay, c, Rect{0, 0, 900, 600}, 0, "");
        // Bounded as the program bounds them after each frame.
        if (texts.size() > 2048) texts.clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Painter painter;
    std::vector<std::string> parts =
        pieces(std::string_view(reinterpret_cast<const char*>(data), size));
    // The field holds text, as typing and pasting make it.
    const std::string query = lossy_utf8(parts.front());
    const std::string folder = parts.size() > 1 ? parts[1] : std::string();

    // The listing of the root and of one folder, as the system returns names.
    std::vector<RawDirEntry> root_raw;
    std::vector<RawDirEntry> folder_raw;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty() || parts[i] == "." || parts[i] == "..") continue;
        root_raw.push_back(RawDirEntry{parts[i], i == 1});
        if (i > 1) folder_raw.push_back(RawDirEntry{parts[i], false});
    }
    App app;
    app.workspace.workspace_root = "/ws";
    app.workspace.folder_listings["."] = read_dir_entries(root_raw, ".");
    const bool folder_listed = !folder.empty() && folder != "." && folder != "..";
    if (folder_listed) app.workspace.folder_listings[folder] = read_dir_entries(folder_raw, folder);

    auto files = std::make_shared<std::vector<std::string>>();
    for (const auto& [listed, entries] : app.workspace.folder_listings) {
        for (const FolderEntry& e : entries) {
            // A name with "\" would be read as two components: never listed.
            check(e.path.find('\\') == std::string::npos);
            fuzzy_score(query, e.path);
            if (!e.is_dir) files->push_back(e.path);

            app.workspace.selected_entry = e.path;
            check_shown(display_path(app.workspace));
            Document d = init_document(DocumentId{1});
            d.path = e.path;
            check_shown(tab_title(d));
        }
    }

    // Go to file's rows, painted in the palette.
    SearchRequest request;
    request.kind = ov::GoToFile{};
    request.query = query;
    request.files = files;
    request.counter = std::make_shared<const std::atomic<uint64_t>>(0);
    request.generation = 0;
    auto rows = search_rows(request);
    check(rows.has_value());
    Overlay overlay = fresh_overlay(ov::GoToFile{}, query);
    for (OverlayEntry& row : *rows) {
        check_shown(row.label);
        check_shown(row.detail);
        overlay.items.push_back(std::move(row));
    }
    painter.paint(overlay);
    return 0;
}
