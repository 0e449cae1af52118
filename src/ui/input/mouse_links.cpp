// Ctrl+click on a link: web and mail addresses go to the desktop's opener,
// a relative link to a Markdown file opens that file of the workspace.
#include <vector>

#include "core/storage/workspace_path.h"
#include "core/styling/link_query.h"
#include "core/workspace/markdown_path.h"
#include "ui/commands/commands.h"
#include "ui/documents/open.h"
#include "ui/editor/line_text.h"
#include "ui/input/mouse_parts.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {
namespace {

bool is_separator(char ch) {
    return ch == '/' || ch == '\\';
}

// The components of a path, "/" and "\" both separating.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !is_separator(path[i])) continue;
        if (i > start) out.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

void cannot_open(Effects& fx, std::string_view target) {
    set_status(fx, "Can't open this link: " + std::string(target));
}

}  // namespace

std::optional<std::string> resolve_link_path(const std::optional<std::string>& document_path,
                                             std::string_view target) {
    std::vector<std::string_view> parts;
    // A leading separator starts from the workspace root, as on a web site.
    if (document_path && (target.empty() || !is_separator(target.front()))) {
        parts = components(*document_path);
        if (!parts.empty()) parts.pop_back();  // the document's own name
    }
    for (std::string_view name : components(target)) {
        if (name == ".") continue;
        if (name == "..") {
            if (parts.empty()) return std::nullopt;  // above the workspace root
            parts.pop_back();
            continue;
        }
        parts.push_back(name);
    }
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (std::string_view name : parts) {
        if (!out.empty()) out += '/';
        out += name;
    }
    return out;
}

bool follow_link_at(Tabs& tabs, const WorkspaceState& workspace, const AppServices& services,
                    Effects& fx, const Document& doc, uint64_t c) {
    auto [line, offset] = line_text_around(doc.buffer.text, c);
    const std::optional<std::string> target = link_at(line, offset);
    if (!target) return false;
    if (open_link(services, *target)) {
        set_status(fx, "Opened " + *target);
        return true;
    }
    if (target->find(':') != std::string::npos || !is_markdown_path(*target)) {
        cannot_open(fx, *target);
        return true;
    }
    if (holds_backslash(*target)) {
        set_status(fx, backslash_refused(*target));
        return true;
    }
    const bool in_workspace = same_root(doc.root, workspace.workspace_root);
    const std::optional<std::string> path = resolve_link_path(doc.path, *target);
    // doc is not read after this: opening may reuse its tab.
    if (!in_workspace || !path || !open_document(tabs, workspace, services, fx, *path, 0))
        cannot_open(fx, *target);
    return true;
}

}  // namespace tsry
