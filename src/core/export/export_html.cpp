// Rendering and writing the exported page.
#include "core/export/export_html.h"

#include <utility>

#include "base/ascii.h"
#include "base/name_text.h"
#include "base/utf8.h"
#include "core/storage/workspace_path.h"
#include "platform/md4c_html/md4c_html_library.h"

namespace tsry {
namespace {

constexpr std::string_view kHeadBeforeTitle =
    "<!doctype html>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<title>";
constexpr std::string_view kHeadAfterTitle =
    "</title>\n"
    "<style>body{max-width:44rem;margin:2rem auto;padding:0 1rem;font:16px/1.6 "
    "system-ui,sans-serif}pre,code{background:#8881}pre{padding:.75rem;overflow:auto}"
    "table{border-collapse:collapse}td,th{border:1px solid #8886;padding:.25rem .5rem}"
    "</style>\n";

constexpr unsigned kParserFlags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

bool same_file_name(const std::filesystem::path& a, const std::filesystem::path& b) {
    return ascii_lower(clean_relative_path(parse_relative_path(a.string()))) ==
           ascii_lower(clean_relative_path(parse_relative_path(b.string())));
}

constexpr std::string_view kSelfOverwrite =
    "the document is an HTML file, and its page would replace it";

}  // namespace

Result<std::filesystem::path, std::string> export_target_path(
    const std::filesystem::path& document_path) {
    std::filesystem::path out = document_path;
    out.replace_extension("html");
    if (same_file_name(out, document_path)) return Err{std::string(kSelfOverwrite)};
    return out;
}

std::string export_title(const std::filesystem::path& out_path) {
    std::string title = lossy_utf8(out_path.stem().string());
    replace_all(title, "&", "&amp;");
    replace_all(title, "<", "&lt;");
    return title;
}

std::string export_page_head(std::string_view title) {
    std::string head;
    head.reserve(kHeadBeforeTitle.size() + title.size() + kHeadAfterTitle.size());
    head.append(kHeadBeforeTitle).append(title).append(kHeadAfterTitle);
    return head;
}

Result<std::string, std::string> render_export_page(const Rope& text,
                                                    const std::filesystem::path& out_path) {
    return render_export_page(text, out_path, md4c_html_library());
}

Result<std::string, std::string> render_export_page(
    const Rope& text, const std::filesystem::path& out_path,
    const Result<Md4cHtmlLibrary, std::string>& renderer) {
    if (!renderer.ok()) return Err{renderer.error()};
    std::string page = export_page_head(export_title(out_path));
    std::string markdown = text.to_string();
    auto append = [](const MD_CHAR* piece, MD_SIZE size, void* out) {
        static_cast<std::string*>(out)->append(piece, size);
    };
    if (renderer->html(markdown.data(), static_cast<MD_SIZE>(markdown.size()), append, &page,
                       kParserFlags, 0) != 0) {
        return Err{std::string("the Markdown could not be rendered")};
    }
    return page;
}

void export_html_thread(const ExportJob& job, const ExportSink& post) {
    if (!job.document_path.empty() && same_file_name(job.out_path, job.document_path)) {
        post(msg::Status{"Cannot export: " + std::string(kSelfOverwrite)});
        return;
    }
    Result<std::string, std::string> page = render_export_page(job.text, job.out_path);
    if (!page.ok()) {
        post(msg::Status{"Cannot export: " + page.error()});
        return;
    }
    Status<> written = job.storage->write_atomically(job.out_path.string(), Rope::from_text(*page));
    if (!written.ok()) {
        post(msg::Status{"Cannot export: " + written.error().display()});
        return;
    }
    post(msg::Status{"Exported " + name_text(job.out_path.string())});
}

}  // namespace tsry
