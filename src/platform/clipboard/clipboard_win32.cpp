// The Windows clipboard: a stand-in of this build. Reading and writing
// CF_UNICODETEXT through OpenClipboard with the program's window as owner is
// not built yet; every call fails with the text for an unsupported
// clipboard, so a copy never claims to have succeeded.
#include "platform/clipboard/clipboard.h"

namespace tsry {
namespace {

class UnbuiltClipboard final : public Clipboard {
  public:
    Result<std::string, std::string> get_text() override {
        return Err{std::string(kClipboardUnsupported)};
    }
    Status<std::string> set_text(std::string) override {
        return Err{std::string(kClipboardUnsupported)};
    }
};

}  // namespace

std::unique_ptr<Clipboard> make_system_clipboard() {
    return std::make_unique<UnbuiltClipboard>();
}

}  // namespace tsry
