// App: the one record holding the whole state of the running program. It
// lives on the UI thread and is changed only there; other threads get copies
// or shared snapshots and answer with AppMessages.
//
// The fields are grouped by concern into plain sub-records, and handlers take
// the sub-records they read and change, never the App: only the entry points
// (the loop handler's, run_command, window_event, user_event), the frame
// (redraw and its update step) and the applying of the recorded effects hold
// the whole record. The groups:
//   tabs (documents and panes) · workspace · panels · modal (overlay and
//   menu) · config (settings, key map, the two files) · services (the clock,
//   threads, the platform seams, the channels out) · screen (window, canvas,
//   fonts, caches) · frame (what the last painted frame left for input) ·
//   input (pointer, keys, drag) · timers · session writes · lifecycle.
// What a handler asks of the window and the frame (a redraw, the title, the
// status line, the session deadline, the edit bookkeeping) it records in an
// Effects record (effects.h), which the entry point applies once.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/config/command_table.h"
#include "core/config/session.h"
#include "core/config/settings.h"
#include "core/config_threads/write_order.h"
#include "core/storage/storage_backend.h"
#include "platform/window/proxy.h"
#include "platform/window/window.h"
#include "render/canvas/framebuffer.h"
#include "render/fonts/ui_text.h"
#include "render/text/font_system.h"
#include "ui/gui/hit_region.h"
#include "ui/gui/ids.h"
#include "ui/gui/shell_style.h"
#include "ui/gui/split_tree.h"
#include "ui/state/document.h"
#include "ui/state/overlay.h"
#include "ui/state/services.h"

namespace tsry {

// One row of a menu: a command, or a separator.
struct MenuItem {
    std::optional<CommandRef> command;  // none: a separator row
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Where an open menu came from: a menu-bar title (index 0-4) or a popup
// (a context menu or the toolbar's heading menu).
struct BarMenu {
    uint8_t index = 0;
    friend bool operator==(const BarMenu&, const BarMenu&) = default;
};
struct PopupMenu {
    friend bool operator==(const PopupMenu&, const PopupMenu&) = default;
};
using MenuOrigin = std::variant<BarMenu, PopupMenu>;

struct OpenMenu {
    MenuOrigin origin;
    std::optional<size_t> highlight;  // the keyboard-highlighted row
    std::span<const MenuItem> items;  // a view of one of the fixed menu tables
    int32_t x = 0;                    // top-left of the popup, window pixels
    int32_t y = 0;
};

// The pointer drag in progress.
namespace drag {
struct SelectText {
    DocumentId document{};
};
struct MoveTab {
    DocumentId document{};
    PaneId source_pane{};
    double start_x = 0;
    double start_y = 0;
};
struct TreeWidth {};
struct OutlineWidth {};
struct ScrollThumb {
    DocumentId document{};
};
struct SplitRatio {
    uint64_t index = 0;  // into the frame's splitters
};
}  // namespace drag
using Drag = std::variant<drag::SelectText, drag::MoveTab, drag::TreeWidth, drag::OutlineWidth,
                          drag::ScrollThumb, drag::SplitRatio>;

// The open workspace folder and what is known of it.
struct WorkspaceState {
    std::optional<std::string> workspace_root;                // the open workspace folder
    std::shared_ptr<const StorageBackend> workspace_storage;  // rooted there; null without one
    uint64_t workspace_generation = 0;  // raised whenever the workspace changes
    std::map<std::string, std::vector<FolderEntry>> folder_listings;  // listed folders of the tree
    std::set<std::string> expanded_folders{"."};                      // folders shown open
    std::shared_ptr<const std::vector<std::string>> workspace_files =
        std::make_shared<const std::vector<std::string>>();  // Markdown files of the last scan
    std::optional<std::string> selected_entry;   // tree entry last clicked; rename/delete target
    std::vector<std::string> recent_folders;     // recently opened workspaces, newest first
    std::optional<WatchHandle> workspace_watch;  // keeps the workspace watch alive
    // Background work under way for this workspace: bursts of outside changes
    // coalesce into one scan and one listing per folder at a time, each with
    // at most one more run waiting for it.
    bool scan_running = false;
    bool scan_again = false;
    std::set<std::string> listings_running;  // folders being listed
    std::set<std::string> listings_again;    // folders to list again once theirs ends
    // What the tree and the outline panel show of it.
    uint64_t tree_scroll = 0;                    // first visible tree row
    uint64_t outline_scroll = 0;                 // heading line the outline lists from
    std::set<uint64_t> collapsed_headings;       // heading lines whose children are hidden
    std::optional<DocumentId> outline_document;  // document the outline state belongs to
};

// The side panels' layout.
struct PanelState {
    float tree_width = kStyle.tree_width;        // logical pixels
    float outline_width = kStyle.outline_width;  // logical pixels
    bool show_tree = true;
    bool show_outline = true;
};

// The overlay and the menu.
struct ModalState {
    std::optional<Overlay> overlay;          // the open modal overlay or find bar
    std::optional<OpenMenu> menu;            // the open menu
    std::optional<OverlayKind> after_save;   // step to finish once requested saves succeed
    uint32_t file_dialogs = 0;               // file dialogs open now; the window ignores input
    std::vector<std::string> font_families;  // system font families, once loaded
    // Raised by every overlay search that starts; searches stop once it moves on.
    std::shared_ptr<std::atomic<uint64_t>> search_counter =
        std::make_shared<std::atomic<uint64_t>>(0);
};

// The window, the canvas and what draws into it.
struct Screen {
    std::shared_ptr<Window> window;      // created once by resumed
    std::unique_ptr<Presenter> surface;  // presents the canvas in the window
    Framebuffer canvas;
    FontSystem font_system;      // text shaping; replaced when the system fonts load
    UiTextCache ui_text_cache;   // laid-out interface texts
    MeasureCache measure_cache;  // measured interface text widths
    std::optional<std::string> interface_font_override;
    CursorIcon cursor_icon = CursorIcon::Default;  // shape last set on the window
    std::optional<WindowState> stored_window;      // geometry read from session.toml at start
    float scale = 1.0f;                            // scale of the last frame
    std::optional<float> scale_override;           // from TSRY_SCALE
    // The App asked for the coming redraw. One it did not ask for comes from
    // the window (exposed, shown again) and repaints and presents it whole.
    bool redraw_asked = false;
};

// Pointer, keys and the drag in progress.
struct InputState {
    double mouse_x = 0;  // last pointer position, window pixels
    double mouse_y = 0;
    uint32_t modifiers = 0;  // kModShift | kModCtrl | kModAlt; other bits stored and ignored
    std::optional<Drag> drag;
    float wheel_remainder = 0;  // fraction of a wheel step carried to the next event
    std::string ime_preedit;    // composition under way; empty: none
    std::string last_key;       // key_name of the last key press no menu took
    Instant last_click_time;    // last click in a text area
    double last_click_x = 0;    // where it was
    double last_click_y = 0;
    uint8_t click_count = 0;  // 1, 2 or 3
};

// session.toml writes, and the exit that waits for one of them.
struct SessionWrites {
    bool exit_after_session = false;  // the loop ends once the session write under way succeeds
    std::shared_ptr<WriteOrder> order = std::make_shared<WriteOrder>();  // keeps writes in order
    uint64_t exit_ticket = 0;  // ticket of the exit write under way; 0: none
    uint64_t failed_exit = 0;  // ticket of an exit write that failed: the next quit skips writing
    std::string left_out;      // paths last reported as left out of the file (not UTF-8)
    // (document id, revision) when the exit was asked for: an edit after it
    // stops the exit.
    std::vector<std::pair<DocumentId, uint64_t>> exit_revisions;
};

struct Timers {
    std::optional<Instant> session_deadline;  // when session.toml is to be written
    std::optional<Instant> hover_start;       // when the hovered region last changed
    Instant start_instant;                    // recorded first in main
    std::optional<Instant> first_frame_end;   // --measure-restore: when the first frame ended
};

// The documents and the panes that show them as tabs.
struct Tabs {
    std::map<DocumentId, Document> documents;  // every open document, by id
    SplitTree split_tree;                      // pane layout; panes list document ids as tabs
    PaneId active_pane{2};                     // pane with the keyboard focus
    uint64_t next_id = 3;                      // next document or pane id; never reused
    std::vector<SessionTab> closed_tabs;       // "Reopen closed tab" stack, last on top
};

// The settings with their key map, and the two files beside the program.
struct Config {
    Settings settings = default_settings();       // settings.system_light is the system theme flag
    CompiledKeymap key_map = compile_keymap({});  // settings.keymap, compiled on install
    std::optional<WatchHandle> settings_watch;    // watch on the configuration folder
    // settings.toml failed to read or validate; changes stay in memory until
    // a valid read, so the user's file is never overwritten with defaults.
    bool settings_file_invalid = false;
    std::shared_ptr<WriteOrder> settings_writes =
        std::make_shared<WriteOrder>();     // keeps settings.toml writes in order
    uint64_t settings_reloads_started = 0;  // reloads of settings.toml started, numbered from 1
    uint64_t settings_reload_applied = 0;   // number of the newest reload installed or skipped
    std::string folder;                     // holds settings.toml and session.toml
    std::shared_ptr<const StorageBackend> storage;  // rooted at folder
};

struct App {
    Tabs tabs;
    WorkspaceState workspace;
    PanelState panels;
    ModalState modal;
    Config config;
    AppServices services;  // the clock, threads, storage, platform seams, channels

    Screen screen;
    FrameHits frame;  // hit regions, pane rectangles, splitters and panels of the last frame
    InputState input;
    Timers timers;

    // --- status and lifecycle
    std::string status;             // the status-line message; written by apply_effects only
    bool first_frame_done = false;  // the first frame was painted
    SessionWrites session_writes;   // session.toml writes under way and their outcome
    bool measure_startup = false;   // the first frame prints its timing line and ends the loop
    bool fatal_error = false;       // a fatal start-up failure ended the loop
    std::vector<std::string> args;  // command line, program path first
};

// Installs settings: the record, the compiled key map; keeps the system
// theme flag.
void install_settings(Config& config, Settings settings);

// Small helpers shared by handlers.
std::optional<PaneId> find_rect_containing(std::span<const PaneRect> rects, double x, double y);

}  // namespace tsry
