// Shared setup of the input tests: the shell on the headless window with a
// painted frame, and helpers that press keys the way the window layer
// delivers them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "support/buffer_notation.h"
#include "support/document_text.h"
#include "support/shell_harness.h"
#include "ui/documents/documents.h"
#include "ui/input/keys.h"
#include "ui/paint/frame.h"
#include "ui/state/document.h"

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

// Keys written as a person names them: chords separated by spaces, each
// the held modifiers (shift, ctrl, alt, altgr) and a key joined by "+":
// "End", "shift+End", "ctrl+z", "alt+f". A key of one character is that
// character key, typing it; "Space" is the space bar; longer names are
// named keys ("Enter", "ArrowLeft", "Backspace").
struct Chord {
    KeyEvent event;
    uint32_t modifiers = 0;
};

inline std::vector<Chord> chords(std::string_view keys) {
    std::vector<Chord> out;
    size_t start = 0;
    while (start < keys.size()) {
        const size_t end = std::min(keys.find(' ', start), keys.size());
        std::string_view word = keys.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        Chord c;
        // A "+" as the last character is the key itself ("ctrl++").
        for (size_t plus = word.find('+'); plus != std::string_view::npos && plus + 1 < word.size();
             plus = word.find('+')) {
            const std::string_view mod = word.substr(0, plus);
            if (mod == "shift") {
                c.modifiers |= kModShift;
            } else if (mod == "ctrl") {
                c.modifiers |= kModCtrl;
            } else if (mod == "alt") {
                c.modifiers |= kModAlt;
            } else if (mod == "altgr") {
                c.modifiers |= kModAltGraph;
            } else {
                ADD_FAILURE() << "no modifier " << mod << " in " << keys;
            }
            word.remove_prefix(plus + 1);
        }
        size_t off = 0;
        utf8_decode(word, off);
        if (word == "Space")
            c.event = chr(" ");
        else if (off == word.size())
            c.event = chr(std::string(word));
        else
            c.event = named(std::string(word));
        out.push_back(std::move(c));
    }
    return out;
}

class InputTest : public ::testing::Test {
  public:
    void SetUp() override {
        h.open_window();
        frame();
    }

    App& app() { return h.app; }
    HeadlessWindow& window() { return *h.loop.window; }
    Document& doc(DocumentId id = DocumentId{1}) { return h.app.tabs.documents.at(id); }
    std::string text(DocumentId id = DocumentId{1}) { return doc(id).buffer.text.to_string(); }

    void frame() { redraw(h.app, h.loop); }

    // Presses a key with the modifiers held, as the window layer reports them.
    void press(const KeyEvent& e, uint32_t modifiers = 0) {
        h.event(wev::ModifiersChanged{modifiers});
        h.event(wev::KeyboardInput{e});
        h.event(wev::ModifiersChanged{0});
    }
    void type(std::string_view s) {
        for (char c : s) press(chr(std::string(1, c)));
    }
    void keys(std::string_view written) {
        for (const Chord& c : chords(written)) press(c.event, c.modifiers);
    }

    // The document's text and selection in marked form ("a^bc|d", see
    // support/buffer_notation.h), as a document just loaded.
    void set_marked(std::string_view marked) {
        doc().buffer = test::buffer_from(marked);
        doc().view = EditorView{};
        doc().last_edit.reset();
    }
    std::string marked() { return test::marked(doc().buffer); }
    // The document as marked, a frame painted (vertical motion and paging
    // follow the layout), the keys pressed: the document as marked then.
    std::string after_keys(std::string_view before, std::string_view written) {
        set_marked(before);
        frame();
        keys(written);
        return marked();
    }

    ShellHarness h;
};

}  // namespace tsry::input_test
