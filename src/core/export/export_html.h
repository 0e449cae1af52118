// HTML export: a document rendered as a standalone page (a short head with
// the title and a style sheet, then the Markdown body as HTML) and written
// beside its Markdown file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "core/buffer/rope.h"
#include "core/config_threads/config_messages.h"
#include "core/storage/storage_backend.h"
#include "platform/md4c_html/md4c_html_library.h"

namespace tsry {

// What the export thread is given.
struct ExportJob {
    Rope text;                                      // snapshot of the document text
    std::shared_ptr<const StorageBackend> storage;  // the document's own storage
    std::string out_path;                           // page path relative to the storage root
    std::string document_path;                      // the document's path, never overwritten
};

// Receives the export's one status line.
using ExportSink = std::function<void(msg::Status)>;

// Paths here are UTF-8 text relative to the document's root, their names
// separated by "/" or "\".
//
// The page's path for a document path relative to its root: the extension
// replaced by "html" (added when there is none; a name whose only dot is its
// first character has none). A document that would be its
// own page (an .html file) is refused with the reason.
Result<std::string, std::string> export_target_path(std::string_view document_path);

// The title text for a page path: its file stem (the name without its
// extension, by the same rule), invalid UTF-8 replaced by U+FFFD, then "&" and "<" escaped (nothing
// else).
std::string export_title(std::string_view out_path);

// The five head lines with the title put in as given.
std::string export_page_head(std::string_view title);

// The head followed by the HTML of the whole text (tables, strikethrough and
// task lists on), by the process's renderer (md4c_html_library()).
Result<std::string, std::string> render_export_page(const Rope& text, std::string_view out_path);

// The same by a given renderer; its error, when it could not be opened, is
// the export's.
Result<std::string, std::string> render_export_page(
    const Rope& text, std::string_view out_path,
    const Result<Md4cHtmlLibrary, std::string>& renderer);

// The export thread's body: renders, writes atomically, and posts
// "Exported {}" or "Cannot export: {}".
void export_html_thread(const ExportJob& job, const ExportSink& post);

}  // namespace tsry
