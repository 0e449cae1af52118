// Where things are on the real program's window, worked out by the program's
// own layout code: the shell on a headless window of the same size, brought
// into the state the journey expects, painted, and asked for its hit regions
// and laid-out lines. Tests that use it link tsry_shell.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/markdown/markdown_index.h"
#include "render/text/text_layout.h"
#include "support/document_text.h"
#include "support/entry.h"
#include "support/journey.h"
#include "support/shell_harness.h"
#include "ui/commands/commands.h"
#include "ui/editor/editor_navigation.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/overlay/text_field.h"
#include "ui/paint/frame.h"
#include "ui/state/document.h"

namespace tsry::journey {

struct Spot {
    int x = 0;
    int y = 0;
};

inline Spot centre(const Rect& r) {
    return {int(r.x) + int(r.w) / 2, int(r.y) + int(r.h) / 2};
}

class HeadlessLayout {
  public:
    HeadlessLayout() : h({"tessary"}, TestServices::Tasks::Inline) {
        h.open_window();
        frame();
    }

    App& app() { return h.app; }
    Document& doc(DocumentId id = DocumentId{1}) { return h.app.tabs.documents.at(id); }
    // Paints a frame once every document has loaded: loads run on threads
    // of their own even with the tasks inline.
    void frame() {
        const auto loading = [&] {
            for (const auto& [id, d] : h.app.tabs.documents)
                if (is_loading(d)) return true;
            return false;
        };
        const auto until = std::chrono::steady_clock::now() + 10s;
        h.settle();
        while (loading() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(2ms);
            h.settle();
        }
        redraw(h.app, h.loop);
    }
    void run(CommandKind kind, uint8_t arg = 0) {
        run_command(h.app, kind, arg);
        frame();
    }

    // Opens the folder as the workspace, as the folder picker would.
    void open_folder(const std::string& path) {
        h.services.dialog_answers.push_back(std::optional<std::string>(path));
        run(CommandKind::OpenFolder);
    }

    // The pointer moved to the spot and the button pressed and released
    // there, as the window gets them.
    void click(Spot s, MouseButton button = MouseButton::Left) {
        h.event(wev::CursorMoved{double(s.x), double(s.y)});
        h.event(wev::MouseInput{button, true});
        h.event(wev::MouseInput{button, false});
        frame();
    }
    // A press at one spot, the pointer through a few points on the way and
    // the release at the other, as Journey::drag moves it.
    void drag(Spot from, Spot to) {
        h.event(wev::CursorMoved{double(from.x), double(from.y)});
        h.event(wev::MouseInput{MouseButton::Left, true});
        for (int i = 1; i <= 4; ++i)
            h.event(wev::CursorMoved{double(from.x + (to.x - from.x) * i / 4),
                                     double(from.y + (to.y - from.y) * i / 4)});
        h.event(wev::MouseInput{MouseButton::Left, false});
        frame();
    }
    // A named key ("Enter", "End", …) pressed with these modifiers held.
    void key(const std::string& name, uint32_t modifiers = 0) {
        h.event(wev::ModifiersChanged{modifiers});
        h.event(wev::KeyboardInput{KeyEvent{NamedKey{name}, true, false, {}, name}});
        h.event(wev::ModifiersChanged{0});
        frame();
    }
    // Text typed on the keyboard, one character key each.
    void type(std::string_view text) {
        for (char ch : text) {
            KeyEvent e;
            e.key = CharacterKey{std::string(1, ch)};
            e.text = std::string(1, ch);
            h.event(wev::KeyboardInput{e});
        }
        frame();
    }
    // Text typed into the open overlay's field.
    void type_in_overlay(std::string_view text) {
        text_field_insert(*h.app.modal.overlay, text);
        refresh_overlay(enter(h.app).shell());
        frame();
    }
    // The window's inner size changed to this, as a window manager does.
    void resize(uint32_t width, uint32_t height) {
        h.loop.window->size = {width, height};
        h.event(wev::Resized{{width, height}});
        frame();
    }

    // The document's text as the program would hold it after loading it,
    // with the caret at the given character.
    void set_text(std::string_view text, uint64_t cursor = 0, DocumentId id = DocumentId{1}) {
        tsry::set_text(doc(id), text, cursor);
        frame();
    }

    // The rectangle of the topmost region whose action is an A that passes
    // the test.
    template <class A>
    std::optional<Rect> region(std::function<bool(const A&)> test = nullptr) const {
        const auto& regions = h.app.frame.hit_regions;
        for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
            const A* a = std::get_if<A>(&it->action);
            if (a != nullptr && (!test || test(*a))) return it->rect;
        }
        return std::nullopt;
    }
    // The same for a chrome control of kind C.
    template <class C>
    std::optional<Rect> chrome(std::function<bool(const C&)> test = nullptr) const {
        return region<C>(test);
    }

    // The window rectangle of the laid-out segment holding the character.
    std::optional<Rect> line_box(uint64_t c, DocumentId id = DocumentId{1}) {
        const EditorView& v = doc(id).view;
        const auto seg = segment_for_position(v, c);
        if (!seg) return std::nullopt;
        const LayoutLine& line = v.lines[*seg];
        // A segment's height can reach into the next one's: the box ends
        // where the next begins.
        float height = line.height;
        if (*seg + 1 < v.lines.size()) height = std::min(height, v.lines[*seg + 1].y - line.y);
        return Rect{v.rect.x, int32_t(v.rect.y + line.y), v.rect.w, uint32_t(height)};
    }
    // The window point in the middle of the character's caret position.
    std::optional<Spot> caret_spot(uint64_t c, DocumentId id = DocumentId{1}) {
        const EditorView& v = doc(id).view;
        const auto seg = segment_for_position(v, c);
        if (!seg) return std::nullopt;
        const LayoutLine& line = v.lines[*seg];
        const auto pos = cursor_position(line.buffer, char_to_visual_position(line, c));
        if (!pos) return std::nullopt;
        return Spot{int(v.rect.x + pos->x + 1.5),
                    int(v.rect.y + line.y + pos->top + pos->height / 2)};
    }
    Rect text_column(DocumentId id = DocumentId{1}) { return doc(id).view.rect; }

    // Waits until the real window shows the rectangle as the last frame
    // painted here; whether it came to.
    bool shown(Journey& j, const Rect& r, std::chrono::milliseconds limit = 10s) {
        const Picture want = picture();
        return j
            .wait_picture([&](const Picture& p) { return p.same(want, r.x, r.y, r.w, r.h); }, limit)
            .same(want, r.x, r.y, r.w, r.h);
    }

    // The last painted frame, as the real window should show it.
    Picture picture() const {
        const HeadlessPresenter& p = *h.loop.presenter;
        Picture out;
        out.width = int(p.current.width);
        out.height = int(p.current.height);
        out.pixels.assign(p.pixels.begin(), p.pixels.end());
        for (uint32_t& px : out.pixels) px &= 0xFFFFFF;
        return out;
    }

    // Whether the real window comes to show this status message, as the
    // program's status bar paints it (its left part; the right part shows
    // the caret's place). Waits up to the limit.
    bool status_shown(Journey& j, const std::string& status,
                      std::chrono::milliseconds limit = 10s) {
        h.app.status = status;
        redraw(h.app, h.loop);
        const Picture want = picture();
        const int top = want.height - 28;
        return j
            .wait_picture([&](const Picture& p) { return p.same(want, 0, top, 600, 28); }, limit)
            .same(want, 0, top, 600, 28);
    }

    ShellHarness h;
};

}  // namespace tsry::journey
