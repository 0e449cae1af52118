// Accepting an overlay row: what each row action does.
#include "ui/overlay/overlay_accept.h"

#include <algorithm>

#include "base/utf8.h"
#include "core/config/settings.h"
#include "ui/commands/commands.h"
#include "ui/documents/documents.h"
#include "ui/documents/open.h"
#include "ui/editor/editor_navigation.h"
#include "ui/overlay/dialogs.h"
#include "ui/overlay/overlay_state.h"
#include "ui/overlay/search_results.h"
#include "ui/state/app.h"
#include "ui/state/persist_settings.h"
#include "ui/state/window_services.h"
#include "ui/workspace/workspace.h"

namespace tsry {
namespace {

void accept(App& app, const act::RunCommand& a) {
    app.modal.overlay.reset();
    run_command(app, a.command.kind, a.command.level);
}

void accept(App& app, const act::OpenFile& a) {
    app.modal.overlay.reset();
    open_document(app, a.path, a.position);
}

void accept(App& app, const act::JumpTo& a) {
    if (Document* d = active_document(app)) show_line(*d, a.line);
    app.modal.overlay.reset();
}

void accept(App& app, const act::SearchHit& a) {
    const bool workspace = is_kind<ov::SearchWorkspace>(app.modal.overlay->kind);
    if (workspace) {
        open_document(app, a.path, a.start);
        app.modal.overlay.reset();
        return;
    }
    // The find bar's offsets mean something only in the text they were
    // found in; rows of another document or revision are searched again.
    if (refresh_find_if_stale(app)) return;
    if (Document* d = active_document(app)) {
        const uint64_t len = d->buffer.text.len_chars();
        d->buffer.anchor = std::min(a.start, len);
        d->buffer.cursor = std::min(a.end, len);
        clear_goal_x(d->view);
        ensure_cursor_visible(d->view, d->buffer);
    }
    if (!is_kind<ov::FindReplace>(app.modal.overlay->kind)) app.modal.overlay.reset();
}

void accept(App& app, const act::OpenRecentFolder& a) {
    app.modal.overlay.reset();
    switch_workspace(app, a.path);
}

// The family becomes the key's setting when the settings stay valid with
// it; the settings page opens again either way. The key and the family are
// fields of their own, so a family named with ":" can be chosen too.
void accept(App& app, const act::SetFont& a) {
    Settings s = clone_settings(app.settings);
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
            install_settings(app, std::move(parsed).value());
            persist_settings(app);
        }
    }
    open_overlay(app, ov::SettingsPage{});
}

void accept(App& app, const act::EditShortcut& a) {
    const CommandInfo* row = command_by_id(a.command_id);
    std::string current =
        row ? std::string(effective_binding(*row, app.settings.keymap)) : std::string();
    app.modal.overlay = fresh_overlay(ov::ChangeShortcut{a.command_id}, std::move(current));
}

void accept(App&, const act::None&) {}

}  // namespace

void overlay_accept(App& app) {
    if (!app.modal.overlay) return;
    const Overlay& o = *app.modal.overlay;
    if (o.selected >= o.items.size()) return;
    // A copy: most actions replace the overlay that holds the row.
    const OverlayAction action = clone_overlay_action(o.items[o.selected].action);
    std::visit([&app](const auto& a) { accept(app, a); }, action);
    update_title(app);
    request_redraw(app);
}

}  // namespace tsry
