// The file dialogs as zenity processes, started with an argument vector
// (never through a shell, so no character of a path or title is special).
#include <sys/stat.h>

#include <vector>

#include "platform/dialogs/file_dialogs.h"
#include "platform/files/file_place.h"

namespace tsry {

namespace {

constexpr const char* kMarkdownFilter =
    "--file-filter=Markdown (*.md;*.markdown) | *.md *.markdown";
constexpr const char* kAllFilter = "--file-filter=All files | *";

std::vector<std::string> dialog_arguments(NativeDialog kind, const std::string& save_name) {
    switch (kind) {
        case NativeDialog::ChooseFolder:
            return {"zenity", "--file-selection", "--directory",
                    "--title=Choose your Markdown workspace"};
        case NativeDialog::OpenFile:
            return {"zenity", "--file-selection", "--title=Open file", kMarkdownFilter, kAllFilter};
        case NativeDialog::SaveAs:
            break;
    }
    return {"zenity",
            "--file-selection",
            "--save",
            "--confirm-overwrite",
            "--filename=" + save_name,
            "--title=Save as",
            kMarkdownFilter,
            kAllFilter};
}

Result<std::optional<std::string>, std::string> ask(const std::vector<std::string>& argv) {
    auto run = run_program(argv);
    if (!run) return Err{std::move(run).error()};
    return zenity_answer(*run);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string_view last_component(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// zenity's own overwrite question saw the name without the extension; the
// file about to be replaced is asked about here. True: replace it.
Result<bool, std::string> confirm_replace(const std::string& path) {
    std::string name(last_component(path));
    auto run = run_program({"zenity", "--question", "--no-markup", "--title=Save as",
                            "--text=" + name + " already exists.\nDo you want to replace it?"});
    if (!run) return Err{std::move(run).error()};
    // A question prints nothing: its exit status is the answer.
    auto answer = zenity_answer(*run);
    if (!answer) return Err{std::move(answer).error()};
    return run->exit_status == 0;
}

}  // namespace

std::string with_markdown_extension(std::string_view path) {
    std::string_view name = last_component(path);
    size_t dot = name.rfind('.');
    bool has_extension = dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
    if (has_extension) return std::string(path);
    std::string out(path);
    out += out.ends_with('.') && name.size() > 1 ? "md" : ".md";
    return out;
}

Result<std::optional<std::string>, std::string> zenity_answer(const ProgramOutput& run) {
    // Without a display zenity ends with 1 as if cancelled; only its warning
    // tells the two apart.
    if (size_t at = run.err.find("cannot open display"); at != std::string::npos) {
        std::string reason = run.err.substr(at, run.err.find('\n', at) - at);
        while (!reason.empty() && (reason.back() == ' ' || reason.back() == ':')) reason.pop_back();
        return Err{reason};
    }
    if (run.exit_status == 1) return std::optional<std::string>();
    if (run.exit_status != 0) {
        std::string reason = "zenity ended with status " + std::to_string(run.exit_status);
        return Err{reason};
    }
    std::string path = run.out;
    if (path.ends_with('\n')) path.pop_back();
    if (path.empty()) return std::optional<std::string>();
    return std::optional<std::string>(std::move(path));
}

Result<std::optional<std::string>, std::string> show_file_dialog(NativeDialog kind) {
    std::string save_name = "Untitled.md";
    for (;;) {
        auto answer = ask(dialog_arguments(kind, save_name));
        if (!answer || !answer->has_value() || kind != NativeDialog::SaveAs) return answer;
        std::string chosen = with_markdown_extension(**answer);
        if (chosen == **answer || !exists(chosen)) return canonical_save_path(chosen);
        auto replace = confirm_replace(chosen);
        if (!replace) return Err{std::move(replace).error()};
        if (*replace) return canonical_save_path(chosen);
        // Not replacing: back to the dialog, with the full name to edit.
        save_name = chosen;
    }
}

}  // namespace tsry
