// App: the one record holding the whole state of the running program. It
// lives on the UI thread; other threads get copies or shared snapshots and
// answer with AppMessages.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/config/session.h"
#include "core/config/settings.h"
#include "core/storage/storage_backend.h"
#include "platform/window/window.h"
#include "render/canvas/framebuffer.h"
#include "render/fonts/ui_text.h"
#include "render/text/font_system.h"
#include "ui/app/app_message.h"
#include "ui/app/document.h"
#include "ui/gui/hit_region.h"
#include "ui/gui/split_tree.h"

namespace tsry {

struct App {
    // --- documents and panes
    std::map<uint64_t, Document> documents;  // every open document, by id
    SplitTree split_tree;                    // pane layout; panes list document ids as tabs
    uint64_t active_pane = 2;                // pane with the keyboard focus
    uint64_t next_id = 3;                    // next id for a document or pane; never reused
    std::vector<SessionTab> closed_tabs;     // "Reopen closed tab" stack, last on top
    std::vector<PaneRect> pane_rects;        // pane rectangles of the last frame
    std::vector<SplitterHandle> splitters;   // split gutters of the last frame

    // --- workspace
    std::optional<std::string> workspace_root;  // the open workspace folder
    uint64_t workspace_generation = 0;          // raised whenever the workspace changes
    std::set<std::string> expanded_folders{"."};
    std::optional<std::string> selected_entry;
    std::vector<std::string> recent_folders;
    uint64_t tree_scroll = 0;
    uint64_t outline_scroll = 0;
    std::set<uint64_t> collapsed_headings;

    // --- overlay and menu
    std::vector<std::string> font_families;  // system font families, once loaded
    std::shared_ptr<std::atomic<uint64_t>> search_counter =
        std::make_shared<std::atomic<uint64_t>>(0);

    // --- settings and key map
    Settings settings = default_settings();
    bool system_light = false;  // always equal to settings.system_light

    // --- channels
    AppProxy proxy;                    // posts AppMessages to the UI thread from any thread
    AnalysisSender markdown_requests;  // requests to the Markdown worker thread

    // --- configuration
    std::string config_folder;  // folder holding settings.toml and session.toml
    std::shared_ptr<StorageBackend> config_storage;  // rooted at config_folder

    // --- window, canvas and caches
    std::shared_ptr<Window> window;
    std::unique_ptr<Presenter> surface;
    Framebuffer canvas;
    FontSystem font_system;      // text shaping; the five interface fonts
    UiTextCache ui_text_cache;   // laid-out interface texts
    MeasureCache measure_cache;  // measured interface text widths
    std::optional<std::string> interface_font_override;
    std::vector<HitRegion> hit_regions;    // clickable regions of the last frame
    std::optional<size_t> hovered_region;  // index into hit_regions; stale if out of range
    uint8_t cursor_icon = 0;               // CursorIcon last set on the window
    bool popup_painting = false;
    std::optional<Rect> tree_rect;
    std::optional<Rect> outline_rect;
    std::optional<WindowState> stored_window;  // geometry read from session.toml at start

    // --- status and timers
    std::string status;
    std::optional<Instant> session_deadline;
    std::optional<Instant> hover_start;
    Instant start_instant;
    Instant last_click_time;
    double last_click_x = 0, last_click_y = 0;
    uint8_t click_count = 0;
    bool first_frame_done = false;
    bool exit_after_session = false;

    // --- pointer, modifiers
    double mouse_x = 0, mouse_y = 0;
    uint32_t modifiers = 0;
    float wheel_remainder = 0;
    std::string ime_preedit;
    std::string last_key;

    // --- scale and panels
    float scale = 1.0f;
    std::optional<float> scale_override;  // from TSRY_SCALE
    float tree_width = 218.0f;            // logical pixels
    float outline_width = 200.0f;         // logical pixels
    bool show_tree = true;
    bool show_outline = true;

    // --- start-up
    bool measure_startup = false;
    std::vector<std::string> args;  // command line, program path first
    const TimeSource* time = nullptr;
    bool fatal_error = false;  // a fatal start-up failure ended the loop
};

// Builds the App before the loop runs (the program's start-up steps).
App new_app(AppProxy proxy, Instant start_instant, std::vector<std::string> args,
            const TimeSource& time);

// The active tab's document id of the active pane, if any.
std::optional<uint64_t> active_document_id(const App& app);

// Small helpers shared by handlers.
std::optional<uint64_t> find_rect_containing(std::span<const PaneRect> rects, double x, double y);
int32_t clamp_scroll_row(int32_t row, int32_t maximum);
std::optional<size_t> find_str(std::span<const std::string> list, std::string_view s);
bool has_carriage_return(const Rope& text, size_t n);

}  // namespace tsry
