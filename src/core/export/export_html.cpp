// Rendering and writing the exported page.
#include "core/export/export_html.h"

#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"
#include "core/storage/workspace_path.h"
#include "platform/files/item_name.h"
#include "platform/files/shown_path.h"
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
// A note that begins with a byte-order mark (Notepad's "UTF-8 with BOM") is
// read from the character after it, as the editor reads it; the writer's own
// option passes over a mark at the very start only.
constexpr unsigned kRendererFlags = MD_HTML_FLAG_SKIP_UTF8_BOM;

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

// Every block element of the body gets dir="auto": it takes its direction
// from its first strong character, as the editor lays out each line. The
// writer emits each of these opening tags as a piece of its own, in the
// forms below (a table cell's as "<", then "th" or "td", then the rest);
// raw HTML of the note that is not exactly such a piece is left alone.
class DirectionAdder {
  public:
    explicit DirectionAdder(std::string& page) : page_(page) {}

    void append(std::string_view piece) {
        const bool cell = after_lt_ && (piece == "th" || piece == "td");
        after_lt_ = piece == "<";
        if (cell) {
            page_.append(piece).append(kDir);
            return;
        }
        if (const size_t name = block_tag_length(piece)) {
            page_.append(piece.substr(0, name)).append(kDir).append(piece.substr(name));
            return;
        }
        page_.append(piece);
    }

  private:
    static constexpr std::string_view kDir = " dir=\"auto\"";

    // The length of "<name" when the piece is one of the writer's block
    // opening tags, else 0.
    static size_t block_tag_length(std::string_view piece) {
        static constexpr std::string_view bare[] = {"<p>",  "<h1>", "<h2>", "<h3>",
                                                    "<h4>", "<h5>", "<h6>", "<li>"};
        for (std::string_view tag : bare)
            if (piece == tag) return tag.size() - 1;
        static constexpr std::string_view lines[] = {"<ul>\n", "<ol>\n", "<blockquote>\n"};
        for (std::string_view tag : lines)
            if (piece == tag) return tag.size() - 2;
        static constexpr std::string_view starts[] = {"<li class=\"task-list-item\">",
                                                      "<ol start=\"", "<pre><code"};
        for (std::string_view tag : starts)
            if (piece.substr(0, tag.size()) == tag) return tag.find_first_of(" >");
        return 0;
    }

    std::string& page_;
    bool after_lt_ = false;
};

bool same_file_name(std::string_view a, std::string_view b) {
    return ascii_lower(clean_relative_path(parse_relative_path(a))) ==
           ascii_lower(clean_relative_path(parse_relative_path(b)));
}

// Where the last name of path begins.
size_t name_start(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

// Where the extension of path begins (its dot), or the path's end when the
// last name has none: a dot that is the name's first character starts no
// extension (".notes" is a whole name).
size_t extension_start(std::string_view path) {
    const size_t name = name_start(path);
    const size_t dot = path.rfind('.');
    return dot == std::string_view::npos || dot <= name ? path.size() : dot;
}

constexpr std::string_view kSelfOverwrite =
    "the document is an HTML file, and its page would replace it";

}  // namespace

Result<std::string, std::string> export_target_path(std::string_view document_path) {
    std::string out(document_path.substr(0, extension_start(document_path)));
    out += ".html";
    if (same_file_name(out, document_path)) return Err{std::string(kSelfOverwrite)};
    // A note found with a name Windows keeps ("nul.md") would give a page
    // that Windows opens as the device.
    if (auto refused = refused_item_name(std::string_view(out).substr(name_start(out)))) {
        return Err{std::move(*refused)};
    }
    return out;
}

std::string export_title(std::string_view out_path) {
    const size_t name = name_start(out_path);
    std::string title = lossy_utf8(out_path.substr(name, extension_start(out_path) - name));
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

Result<std::string, std::string> render_export_page(const Rope& text, std::string_view out_path) {
    return render_export_page(text, out_path, md4c_html_library());
}

Result<std::string, std::string> render_export_page(
    const Rope& text, std::string_view out_path,
    const Result<Md4cHtmlLibrary, std::string>& renderer) {
    if (!renderer.ok()) return Err{renderer.error()};
    std::string page = export_page_head(export_title(out_path));
    std::string markdown = text.to_string();
    DirectionAdder adder(page);
    auto append = [](const MD_CHAR* piece, MD_SIZE size, void* out) {
        static_cast<DirectionAdder*>(out)->append(std::string_view(piece, size));
    };
    if (renderer->html(markdown.data(), static_cast<MD_SIZE>(markdown.size()), append, &adder,
                       kParserFlags, kRendererFlags) != 0) {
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
    Status<> written = job.storage->write_atomically(job.out_path, Rope::from_text(*page));
    if (!written.ok()) {
        post(msg::Status{"Cannot export: " + written.error().display()});
        return;
    }
    post(msg::Status{"Exported " + shown_path(job.out_path)});
}

}  // namespace tsry
