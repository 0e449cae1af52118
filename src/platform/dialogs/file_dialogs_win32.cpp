// The Windows file dialogs: a stand-in of this build. GetOpenFileNameW,
// GetSaveFileNameW and the shell's folder picker are not built yet; every
// dialog fails at once with a reason the status line shows after "Cannot
// show the file dialog: ", and nothing is chosen.
#include "platform/dialogs/file_dialogs.h"

namespace tsry {

Result<std::optional<std::string>, std::string> show_file_dialog(NativeDialog) {
    return Err{std::string("the Windows file dialogs are not part of this build yet")};
}

}  // namespace tsry
