// The native file dialogs: choose a folder, open a file, save as. On Linux
// each is a zenity process (file_dialogs_zenity.cpp), run by the calling
// thread, which waits for the user's answer; the caller's window keeps
// running meanwhile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/dialogs/run_program.h"

namespace tsry {

enum class NativeDialog : uint8_t { ChooseFolder, OpenFile, SaveAs };

// The chosen absolute path, none when the user cancelled, or the reason the
// dialog could not be shown at all (no zenity, no display). A save name
// without an extension gets ".md", with a question before it replaces an
// existing file of that name. A save answer comes back canonical, its folder
// resolved as the workspace root is (canonical_save_path), so that it is
// compared with the open files in the same form; one whose folder cannot be
// resolved counts as cancelled.
Result<std::optional<std::string>, std::string> show_file_dialog(NativeDialog kind);

// What one zenity run answered: exit status 0 gives its output without the
// final line feed (none when that is empty), 1 is a cancel, and anything
// else, or a display that could not be opened, is a failure with its reason.
Result<std::optional<std::string>, std::string> zenity_answer(const ProgramOutput& run);

// The name a save dialog answer stands for: ".md" added when the last
// component has no extension ("ideas" → "ideas.md", "notes." → "notes.md").
std::string with_markdown_extension(std::string_view path);

}  // namespace tsry
