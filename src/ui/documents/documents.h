// Documents and tabs: creating documents, finding the active one, moving a
// tab into a new pane, closing tabs (asking first when unsaved, remembering
// closed files for "Reopen closed tab") and discarding all documents when the
// workspace changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/gui/ids.h"
#include "ui/state/tabs.h"

namespace tsry {

struct AppServices;
struct Document;
struct Effects;
struct ModalState;
struct Tabs;

// Makes the document's tab the active tab of its pane and that pane the
// active one; nothing when no pane holds it.
void activate_tab(Tabs& tabs, DocumentId id);

// Creates an untitled document with a tab in the pane (made active there).
DocumentId new_document(Tabs& tabs, Effects& fx, PaneId pane_id);

// What place_tab puts into the new pane.
struct NewUntitledTab {};
struct ExistingTab {
    DocumentId document{};
    PaneId source_pane{};
};
using TabSource = std::variant<NewUntitledTab, ExistingTab>;

// Where a split puts the new pane beside the active one: Right and Left side
// by side, Below and Above stacked.
enum class NewPaneSide : uint8_t { Right, Left, Below, Above };

// Splits the active pane and puts the tab into the new pane, which becomes
// active.
void place_tab(Tabs& tabs, Effects& fx, NewPaneSide side, TabSource source);

// Ask closes a clean document's tab and asks first for a dirty one; Discard
// closes it whatever it holds.
enum class CloseMode : uint8_t { Ask, Discard };

// Closes a document's tab (Ask opens the unsaved-changes dialog for a dirty
// one).
void close_document(Tabs& tabs, ModalState& modal, const AppServices& services, Effects& fx,
                    DocumentId id, CloseMode mode);

// Whether any document has unsaved edits.
bool any_dirty(const Tabs& tabs);

// Tells the Markdown worker to forget a document's index.
void forget_analysis(const AppServices& services, DocumentId id);

// Discards every document and the pane layout, leaving one pane with one new
// untitled document, whose id is returned.
DocumentId reset_documents(Tabs& tabs, const AppServices& services, Effects& fx);

// Any dirty document of that root at or under the path.
bool dirty_document_under(const Tabs& tabs, const std::optional<std::string>& root,
                          std::string_view path);
// Documents with exactly that path and root that are neither loading nor saving.
std::vector<DocumentId> documents_at_path(const Tabs& tabs, std::string_view path,
                                          const std::optional<std::string>& root);
// Documents of that root whose path is the path or lies under it.
std::vector<DocumentId> documents_under_path(const Tabs& tabs,
                                             const std::optional<std::string>& root,
                                             std::string_view path);

}  // namespace tsry
