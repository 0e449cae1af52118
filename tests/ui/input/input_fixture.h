// Shared setup of the input tests: the shell on the headless window with a
// painted frame, and helpers that press keys the way the window layer
// delivers them.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/shell_harness.h"
#include "ui/documents/document.h"
#include "ui/documents/documents.h"
#include "ui/input/keys.h"
#include "ui/paint/frame.h"

namespace tsry::input_test {

inline KeyEvent named(std::string name) {
    KeyEvent e;
    e.key = NamedKey{std::move(name)};
    return e;
}

// A character key typing text (the layer's text of the press).
inline KeyEvent chr(std::string key, std::optional<std::string> text = std::nullopt,
                    std::string physical = {}) {
    KeyEvent e;
    e.key = CharacterKey{key};
    e.text = text ? text : std::optional<std::string>(key);
    e.physical = std::move(physical);
    return e;
}

class InputTest : public ::testing::Test {
  public:
    void SetUp() override {
        h.open_window();
        frame();
    }

    App& app() { return h.app; }
    HeadlessWindow& window() { return *h.loop.window; }
    Document& doc(uint64_t id = 1) { return h.app.documents.at(id); }
    std::string text(uint64_t id = 1) { return doc(id).buffer.text.to_string(); }

    void frame() { redraw(h.app, h.loop); }

    void set_text(Document& d, std::string_view text, uint64_t cursor = 0,
                  std::optional<uint64_t> anchor = std::nullopt) {
        d.buffer = new_buffer(Rope::from_text(text));
        d.buffer.cursor = cursor;
        d.buffer.anchor = anchor.value_or(cursor);
        d.view = EditorView{};
    }

    // Presses a key with the modifiers held, as the window layer reports them.
    void press(const KeyEvent& e, uint32_t modifiers = 0) {
        h.event(wev::ModifiersChanged{modifiers});
        h.event(wev::KeyboardInput{e});
        h.event(wev::ModifiersChanged{0});
    }
    void type(std::string_view s) {
        for (char c : s) press(chr(std::string(1, c)));
    }

    ShellHarness h;
};

}  // namespace tsry::input_test
