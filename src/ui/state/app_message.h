// AppMessage: what background threads and watch callbacks post to the UI
// thread through the event-loop proxy. Every kind has exactly one handler
// (user_event.cpp visits them without a fallback, so a kind without a
// handler does not compile). Messages can be moved, not copied (some carry
// watch handles).
#pragma once

#include <variant>

#include "core/config_threads/config_messages.h"
#include "core/markdown/markdown_worker.h"
#include "platform/window/proxy.h"
#include "ui/state/dialog_messages.h"
#include "ui/state/document_messages.h"
#include "ui/state/font_messages.h"
#include "ui/state/workspace_messages.h"

namespace tsry {

using AppMessage =
    std::variant<msg::DocumentWatchStarted, msg::DocumentFileChanged, msg::FileDialogClosed,
                 msg::DocumentLoad, msg::DocumentSaved, MarkdownAnalyzed, msg::SystemFontsLoaded,
                 msg::WorkspaceWatchStarted, msg::WorkspaceChanged, msg::DiskVersion,
                 msg::FolderListed, msg::WorkspaceScanned, msg::SearchResults, msg::ConfigLoaded,
                 msg::FileOperationDone, msg::Status, msg::SessionSaved, msg::ReplaceAllDone,
                 msg::SettingsWatchStarted, msg::SettingsFileChanged, msg::SettingsReloaded,
                 msg::OutsideFileResolved>;
static_assert(std::variant_size_v<AppMessage> == 22);

using AppProxy = Proxy<AppMessage>;

}  // namespace tsry
