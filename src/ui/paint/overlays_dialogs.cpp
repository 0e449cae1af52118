// The dialogs: go to line, shortcut capture, new note, new folder, rename,
// move to the bin and the three unsaved-changes questions.
#include <algorithm>
#include <cmath>

#include "base/name_text.h"
#include "base/overloaded.h"
#include "ui/documents/documents.h"
#include "ui/gui/shell_style.h"
#include "ui/overlay/overlay_lists.h"
#include "ui/paint/overlays_layout.h"
#include "ui/paint/overlays_parts.h"
#include "ui/state/app.h"
#include "ui/state/document.h"

namespace tsry {
namespace {

// Colour of the overlay's message line under the field or key box.
constexpr uint32_t kMessageColour = 0xD0605E;

// The buttons below map Cancel to Escape and the default button to Enter; discard and save have
// their own actions for the unsaved-changes questions.
HitAction dialog_button(DialogAction a) {
    return chrome::DialogButton{a};
}

DialogButtonSpec cancel() {
    return {"Cancel", dialog_button(DialogAction::Escape), ButtonStyle::Bordered};
}
DialogButtonSpec enter(std::string_view label, ButtonStyle style = ButtonStyle::Accent) {
    return {label, dialog_button(DialogAction::Enter), style};
}
DialogButtonSpec discard(std::string_view label) {
    return {label, dialog_button(DialogAction::Discard), ButtonStyle::Bordered};
}
DialogButtonSpec save(std::string_view label) {
    return {label, dialog_button(DialogAction::Save), ButtonStyle::Accent};
}

// The name an entry is shown by: its last component ("\" separates too).
std::string entry_name(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    // Trailing separators are stripped first, so "notes/a/" becomes "notes/a", cuts at 5 and gives
    // "a"; a path without a separator is used whole.
    const size_t cut = path.find_last_of("/\\");
    return name_text(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Counts every dirty document in tabs.documents, not just the visible ones.
size_t unsaved_count(const App& app) {
    return static_cast<size_t>(
        std::count_if(app.tabs.documents.begin(), app.tabs.documents.end(),
                      [](const auto& d) { return document_dirty(d.second); }));
}

// "{n} {noun}{s} ha{s|ve}": 1 file has, 3 files have (0 files have).
std::string files_have(size_t n, std::string_view noun) {
    // Only n == 1 takes the singular, so 0 gives "0 files have" and 2 gives "2 files have".
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? " has" : "s have");
}

}  // namespace

// Traced: "a\nb\n" gives "a","b"; "a\n\n" gives "a","" (only the last empty line is dropped); ""
// gives one empty line; "a\r\nb" gives "a","b".
std::vector<std::string_view> description_lines(std::string_view description) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at <= description.size()) {
        size_t nl = description.find('\n', at);
        if (nl == std::string_view::npos) {
            // The remainder is kept when non-empty, or when nothing was pushed yet, so an empty
            // description still makes one line.
            if (at < description.size() || lines.empty()) lines.push_back(description.substr(at));
            break;
        }
        lines.push_back(description.substr(at, nl - at));
        at = nl + 1;
        if (at == description.size()) break;  // a final empty line does not count
    }
    // Strips one trailing carriage return from each line, for text with "\r\n" line ends.
    for (std::string_view& l : lines)
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return lines;
}

// Kinds that are no dialogs keep the defaults: only the title, an empty description, no field, no
// key box and no buttons.
DialogTexts dialog_texts(const App& app, const OverlayKind& kind) {
    DialogTexts t;
    t.title = overlay_title(kind);
    std::visit(
        overloaded{
            [&](const ov::GoToLine&) {
                t.description = "Enter a line number.";
                t.field = true;
                t.buttons = {cancel(), enter("Go")};
            },
            [&](const ov::ChangeShortcut& k) {
                // A missing command gives an empty label inside the quotes.
                const CommandInfo* row = command_by_id(k.command_id);
                t.description = "Press the key combination you want for\n\"" +
                                std::string(row ? row->label : std::string_view()) + "\".";
                t.key_box = true;
                t.buttons = {{"Clear", chrome::ClearShortcut{}, ButtonStyle::Bordered},
                             {"Reset to default", chrome::ResetShortcut{}, ButtonStyle::Bordered},
                             cancel()};
            },
            [&](const ov::NewNote&) {
                t.description =
                    "Name the new note. It is created inside the workspace,\nand .md is added if "
                    "you leave it out.";
                t.field = true;
                t.buttons = {cancel(), enter("Create")};
            },
            [&](const ov::NewFolder&) {
                t.description = "Name the new folder, relative to the workspace folder.";
                t.field = true;
                t.buttons = {cancel(), enter("Create")};
            },
            [&](const ov::RenameEntry& k) {
                t.description = "Rename \"" + entry_name(k.path) +
                                "\".\nType a different folder path to move it as well.";
                t.field = true;
                t.buttons = {cancel(), enter("Rename")};
            },
            [&](const ov::DeleteEntry& k) {
                t.description = "Move \"" + entry_name(k.path) +
                                "\" to the Recycle Bin?\nYou can restore it from there later.";
                t.buttons = {cancel(), enter("Move to Recycle Bin", ButtonStyle::Danger)};
            },
            [&](const ov::UnsavedClose& k) {
                // If the document is not found, the title is left empty.
                const Document* d = find_document(app.tabs, k.document_id);
                t.description = "Do you want to save the changes you made to " +
                                (d ? tab_title(*d) : std::string()) +
                                "?\nYour changes will be lost if you don't save them.";
                // Buttons are listed left to right, so Save ends up at the right edge.
                t.buttons = {discard("Don't save"), cancel(), save("Save")};
            },
            [&](const ov::UnsavedExit&) {
                t.description = files_have(unsaved_count(app), "file") +
                                " unsaved changes.\nSave before exiting?";
                t.buttons = {discard("Exit without saving"), cancel(), save("Save all & exit")};
            },
            [&](const ov::UnsavedSwitch&) {
                t.description = files_have(unsaved_count(app), "open file") +
                                " unsaved changes.\nSave before switching folders?";
                t.buttons = {discard("Discard & switch"), cancel(), save("Save all & switch")};
            },
            // The palettes, the find bar and the settings page are no dialogs.
            [](const one_of<ov::CommandPalette, ov::GoToFile, ov::JumpToHeading, ov::HeadingLevel,
                            ov::FindInFile, ov::FindReplace, ov::SearchWorkspace, ov::OpenRecent,
                            ov::SettingsPage, ov::KeyboardShortcuts, ov::ChooseFont> auto&) {},
        },
        kind);
    return t;
}

void paint_dialog(const App& app, DrawContext& c, Rect window) {
    const Overlay& o = *app.modal.overlay;
    const Palette& p = c.palette;
    const DialogTexts t = dialog_texts(app, o.kind);
    const std::vector<std::string_view> lines = description_lines(t.description);
    auto S = [&](double n) { return int64_t{len(c, n)}; };

    const int64_t line_h = S(22);  // a line of the description and the message
    // Fixed parts plus 22 per line; e.g. two lines and a field at scale 1: 46 + 20 + 70 + 44 + 52
    // = 232, then 64 more for a key box and 24 for a message.
    int64_t height = S(46) + S(20) + S(70) + line_h * int64_t(lines.size());
    if (t.field) height += S(52);
    if (t.key_box) height += S(64);
    if (!o.message.empty()) height += S(24);
    const Rect card = modal_card(c, window.w, window.h, 480, clamp_len(height));
    const int64_t L = card.x + S(22);
    // The content width leaves a 22-unit margin on each side of the card.
    const int64_t W = std::max<int64_t>(0, int64_t{card.w} - S(44));

    const int64_t top_pad = S(kStyle.card_padding);
    draw_label_in_band(c, t.title, clamp_coord(L), clamp_coord(card.y + top_pad), S(30), W, 15,
                       p.text, kBold);
    // Lines start 40 below the top padding, under the title's 30-unit band.
    int64_t y = card.y + top_pad + S(40);
    for (std::string_view line : lines) {
        draw_label_in_band(c, line, clamp_coord(L), clamp_coord(y), line_h, W, 12.5f, p.muted);
        y += line_h;
    }
    y += S(10);
    if (t.field) {
        text_field(c, rect_of(L, y, W, S(kStyle.field_height)), o.query,
                   overlay_placeholder(o.kind), o.cursor, FieldFocus::Focused, chrome::TextField{0},
                   o.has_focus ? app.input.ime_preedit : std::string_view());
        y += S(kStyle.field_row_height);
    }
    if (t.key_box) {
        const Rect box = rect_of(L, y, W, S(48));
        framed_box(c, box, len(c, kStyle.box_radius), p.accent, p.bg);
        // The key box shows the captured combination, or "No shortcut" while the query is empty.
        draw_centred_label(c, o.query.empty() ? std::string_view("No shortcut") : o.query, box, 18,
                           p.text, kBold);
        y += S(56);
    }
    if (!o.message.empty())
        draw_label_in_band(c, o.message, clamp_coord(L), clamp_coord(y), line_h, W, 12,
                           kMessageColour);

    const int64_t button_h = S(kStyle.button_height);
    // The button row sits 18 scaled units above the card's bottom edge.
    const int64_t top = rect_bottom(card) - button_h - S(18);
    int64_t right = rect_right(card) - S(20);
    // Buttons are placed from the right edge leftward with an 8-unit gap, so the last spec is
    // rightmost; each is its label's width plus padding.
    for (auto it = t.buttons.rbegin(); it != t.buttons.rend(); ++it) {
        const int64_t w = text_extent(c, it->label, 13) + S(kStyle.button_label_padding);
        draw_button(c, it->label, rect_of(right - w, top, w, button_h), it->action, it->style,
                    kRegular, LabelAlign::Centre);
        right -= w + S(8);
    }
}

}  // namespace tsry
