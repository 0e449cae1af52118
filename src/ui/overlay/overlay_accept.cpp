// Accepting an overlay row: what each row action does.
#include "ui/overlay/overlay_accept.h"

#include <algorithm>

#include "base/overloaded.h"
#include "base/utf8.h"
#include "core/config/settings.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/editor/editor_navigation.h"
#include "ui/overlay/dialogs.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/search_results.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"
#include "ui/state/persist_settings.h"
#include "ui/state/shell_context.h"
#include "ui/state/tabs.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

void accept(ModalState& modal, Effects& fx, const act::RunCommand& a) {
    modal.overlay.reset();
    fx.commands.push_back(a.command);
}

void accept(ShellContext& c, const act::OpenFile& a) {
    c.modal.overlay.reset();
    open_document(c.tabs, c.workspace, c.services, c.fx, a.path, a.position);
}

void accept(Tabs& tabs, ModalState& modal, const act::JumpTo& a) {
    if (Document* d = active_document(tabs)) show_line(*d, a.line);
    modal.overlay.reset();
}

void accept(ShellContext& c, const act::SearchHit& a) {
    const bool workspace = is_kind<ov::SearchWorkspace>(c.modal.overlay->kind);
    if (workspace) {
        open_document(c.tabs, c.workspace, c.services, c.fx, a.path, a.start);
        c.modal.overlay.reset();
        return;
    }
    // The find bar's offsets mean something only in the text they were
    // found in; rows of another document or revision are searched again.
    if (refresh_find_if_stale(c)) return;
    if (Document* d = active_document(c.tabs)) {
        const uint64_t len = d->buffer.text.len_chars();
        d->buffer.anchor = std::min(a.start, len);
        d->buffer.cursor = std::min(a.end, len);
        clear_goal_x(d->view);
        ensure_cursor_visible(d->view, d->buffer);
    }
    if (!is_kind<ov::FindReplace>(c.modal.overlay->kind)) c.modal.overlay.reset();
}

void accept(ShellContext& c, const act::OpenRecentFolder& a) {
    c.modal.overlay.reset();
    switch_workspace(c, a.path);
}

// The family becomes the key's setting when the settings stay valid with
// it; the settings page opens again either way. The key and the family are
// fields of their own, so a family named with ":" can be chosen too.
void accept(ShellContext& c, const act::SetFont& a) {
    Settings s = clone_settings(c.config.settings);
    bool known = true;
    switch (a.key) {
        case SettingKey::InterfaceFont:
            s.interface_font = a.family;
            break;
        case SettingKey::EditorFont:
            s.editor_font = a.family;
            break;
        case SettingKey::CodeFont:
            s.code_font = a.family;
            break;
        case SettingKey::ShowMarkers:
        case SettingKey::Typewriter:
        case SettingKey::Autosave:
        case SettingKey::FontSize:
        case SettingKey::MaxWidth:
            known = false;
            break;
    }
    // What settings.toml would hold must read back as valid settings (and
    // be writable at all: the writer refuses text that is not UTF-8).
    if (known && check_utf8(a.family).state == Utf8State::Complete) {
        if (auto parsed = parse_settings(settings_to_toml(s))) {
            install_settings(c.config, std::move(parsed).value());
            persist_settings(c.config, c.services, c.fx);
        }
    }
    open_overlay(c, ov::SettingsPage{});
}

void accept(ModalState& modal, const Config& config, const act::EditShortcut& a) {
    const CommandInfo* row = command_by_id(a.command_id);
    std::string current =
        row ? std::string(effective_binding(*row, config.settings.keymap)) : std::string();
    modal.overlay = fresh_overlay(ov::ChangeShortcut{a.command_id}, std::move(current));
}

}  // namespace

void overlay_accept(ShellContext& c) {
    if (!c.modal.overlay) return;
    const Overlay& o = *c.modal.overlay;
    if (o.selected >= o.items.size()) return;
    // A copy: most actions replace the overlay that holds the row.
    const OverlayAction action = clone_overlay_action(o.items[o.selected].action);
    // Each action's handler with the parts it works on. No fallback: an
    // action without its handler does not compile.
    std::visit(overloaded{
                   [&](const act::RunCommand& a) { accept(c.modal, c.fx, a); },
                   [&](const act::JumpTo& a) { accept(c.tabs, c.modal, a); },
                   [&](const act::EditShortcut& a) { accept(c.modal, c.config, a); },
                   [&](const one_of<act::OpenFile, act::SearchHit, act::OpenRecentFolder,
                                    act::SetFont> auto& a) { accept(c, a); },
                   [](const act::None&) {},
               },
               action);
    c.fx.title = c.fx.redraw = true;
}

}  // namespace tsry
