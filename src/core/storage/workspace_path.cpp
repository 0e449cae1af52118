// The workspace path rules.
#include "core/storage/workspace_path.h"

#include "platform/files/files.h"

namespace tsry {

namespace {

constexpr std::string_view kRelativeRequired = "A workspace-relative path is required";

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

IoError relative_required() {
    return IoError::make(IoErrorKind::InvalidInput, std::string(kRelativeRequired));
}

}  // namespace

RelativePath parse_relative_path(std::string_view relative) {
    RelativePath out;
    // Windows prefixes are refused as text on every system: "C:", "C:\x",
    // "\\server\share" and "\\?\..." (the last two begin with a separator).
    if (relative.size() >= 2 && is_ascii_letter(relative[0]) && relative[1] == ':') return out;
    if (!relative.empty() && is_separator(relative[0])) return out;
    // The system would stop reading the name at a NUL byte and reach another file.
    if (relative.find('\0') != std::string_view::npos) return out;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = start;
        while (end < relative.size() && !is_separator(relative[end])) ++end;
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") return RelativePath{};
        if (!part.empty() && part != ".") out.names.push_back(part);
        start = end + 1;
    }
    out.relative = true;
    return out;
}

bool names_root(std::string_view relative) {
    if (relative.empty()) return false;
    RelativePath parsed = parse_relative_path(relative);
    return parsed.relative && parsed.names.empty();
}

std::string clean_relative_path(const RelativePath& path) {
    std::string out;
    for (std::string_view name : path.names) {
        if (!out.empty()) out.push_back('/');
        out.append(name);
    }
    return out;
}

namespace {

// Walks the components of a path, skipping empty and "." ones.
class Components {
  public:
    explicit Components(std::string_view path) : rest_(path) {}

    // The next component, or none at the end.
    std::optional<std::string_view> next() {
        while (!rest_.empty()) {
            size_t end = 0;
            while (end < rest_.size() && !is_separator(rest_[end])) ++end;
            std::string_view part = rest_.substr(0, end);
            rest_.remove_prefix(end < rest_.size() ? end + 1 : end);
            if (!part.empty() && part != ".") return part;
        }
        return std::nullopt;
    }

  private:
    std::string_view rest_;
};

bool rooted(std::string_view path) {
    return !path.empty() && is_separator(path[0]);
}

}  // namespace

bool path_at_or_under(std::string_view path, std::string_view base) {
    if (rooted(path) != rooted(base)) return false;
    Components p(path);
    Components b(base);
    for (;;) {
        std::optional<std::string_view> want = b.next();
        if (!want) return true;
        std::optional<std::string_view> have = p.next();
        if (!have || *have != *want) return false;
    }
}

bool same_path(std::string_view a, std::string_view b) {
    if (rooted(a) != rooted(b)) return false;
    Components x(a);
    Components y(b);
    for (;;) {
        std::optional<std::string_view> l = x.next();
        std::optional<std::string_view> r = y.next();
        if (!l || !r) return !l && !r;
        if (*l != *r) return false;
    }
}

bool same_root(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return same_path(*a, *b);
}

PathSplit split_at_last_slash(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {{}, path};
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

namespace {

// What the rules found for a path that passed them.
struct Resolved {
    std::string root;                // canonical root
    std::string target;              // canonical root joined with the names
    std::string name;                // the last of the names
    std::string parent;              // canonical parent folder of target
    std::string canonical;           // canonical target; empty when the target does not exist
    std::optional<IoError> missing;  // why the target was taken as missing
};

IoError root_as_file() {
    return IoError::make(IoErrorKind::InvalidInput,
                         "The workspace root cannot be changed as a file");
}

Result<Resolved> resolve(const std::string& root, std::string_view relative) {
    if (relative.empty()) return Err{relative_required()};
    RelativePath parsed = parse_relative_path(relative);
    if (!parsed.relative) return Err{relative_required()};

    auto canonical_root = canonical_path(root);
    if (!canonical_root) return Err{std::move(canonical_root).error()};

    if (parsed.names.empty()) return Err{root_as_file()};
    std::string target = join_path(*canonical_root, clean_relative_path(parsed));

    auto canonical_parent = canonical_path(parent_folder(target));
    if (!canonical_parent) return Err{std::move(canonical_parent).error()};
    if (!path_is_within(*canonical_parent, *canonical_root)) {
        return Err{IoError::make(IoErrorKind::PermissionDenied, "Path leaves the workspace")};
    }

    auto info = file_info(target);
    if (!info) {
        // Only a target that does not exist is accepted; a loop of links or
        // an unreadable folder is an error, not a new file.
        if (is_missing_error(info.error())) {
            return Resolved{std::move(*canonical_root),
                            std::move(target),
                            std::string(parsed.names.back()),
                            std::move(*canonical_parent),
                            {},
                            std::move(info).error()};
        }
        return Err{std::move(info).error()};
    }
    auto canonical_target = canonical_path(target);
    if (!canonical_target) return Err{std::move(canonical_target).error()};
    if (!path_is_within(*canonical_target, *canonical_root)) {
        return Err{IoError::make(IoErrorKind::PermissionDenied, "Symlink leaves the workspace")};
    }
    return Resolved{std::move(*canonical_root),       std::move(target),
                    std::string(parsed.names.back()), std::move(*canonical_parent),
                    std::move(*canonical_target),     std::nullopt};
}

// path (canonical, at or below root) relative to root, "/" separating its
// names: "" for root itself.
std::string inside_root(const std::string& root, const std::string& path) {
    return relative_path_below(path, root).value_or(std::string());
}

// The item by its own name in its canonical parent.
RootPlace own_name_place(Resolved&& resolved) {
    return RootPlace{resolved.root, inside_root(resolved.root, resolved.parent),
                     std::move(resolved.name), std::move(resolved.missing)};
}

RootPlace place_of(const std::string& root, const std::string& canonical) {
    std::string relative = inside_root(root, canonical);
    size_t slash = relative.rfind('/');
    if (slash == std::string::npos) return RootPlace{root, {}, std::move(relative), std::nullopt};
    return RootPlace{root, relative.substr(0, slash), relative.substr(slash + 1), std::nullopt};
}

}  // namespace

Result<std::string> resolve_workspace_path(const std::string& root, std::string_view relative) {
    auto resolved = resolve(root, relative);
    if (!resolved) return Err{std::move(resolved).error()};
    return std::move(resolved->target);
}

std::string RootPlace::relative() const {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    return folder + "/" + name;
}

std::string RootPlace::folder_path() const {
    return folder.empty() ? root : join_path(root, folder);
}

Result<RootPlace> place_workspace_path(const std::string& root, std::string_view relative) {
    auto resolved = resolve(root, relative);
    if (!resolved) return Err{std::move(resolved).error()};
    return own_name_place(std::move(*resolved));
}

Result<RootPlace> place_followed_path(const std::string& root, std::string_view relative) {
    auto resolved = resolve(root, relative);
    if (!resolved) return Err{std::move(resolved).error()};
    // Missing: its own name, so a dangling link is acted on itself and
    // never followed.
    if (resolved->canonical.empty()) return own_name_place(std::move(*resolved));
    return place_of(resolved->root, resolved->canonical);
}

}  // namespace tsry
