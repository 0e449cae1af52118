// The clipboard on X11: reading on the UI thread over a connection of its
// own, owning through X11ClipboardOwner's thread. While the program owns the
// selection, reading hands back the text it holds without asking X for it.
#include "platform/clipboard/clipboard_x11.h"

#include <chrono>

#include "platform/clipboard/x11_clipboard_owner.h"
#include "platform/clipboard/x11_clipboard_reader.h"
#include "platform/clipboard/x11_connection.h"

namespace tsry {
namespace {

using namespace std::chrono_literals;

// How long an owner may stay silent in each step of a transfer, and how long
// the serving thread may take to own a text.
constexpr auto kPatience = 2000ms;

class X11Clipboard final : public Clipboard {
  public:
    explicit X11Clipboard(std::unique_ptr<X11Connection> reader) : reader_(std::move(reader)) {}

    Result<std::string, std::string> get_text() override {
        if (!reader_) return Err{std::string(kClipboardUnsupported)};
        if (owner_ && owned_) {
            const std::optional<xcb_window_t> who = reader_->clipboard_owner();
            if (!who) return Err{clipboard_unknown_error(reader_->breakage())};
            if (*who == owner_->window()) {
                if (owned_->empty()) return Err{std::string(kClipboardEmpty)};
                return *owned_;
            }
        }
        return read_clipboard(*reader_, kPatience);
    }

    Status<std::string> set_text(std::string text) override {
        if (!reader_) return Err{std::string(kClipboardUnsupported)};
        if (!owner_) {
            auto started = X11ClipboardOwner::start();
            if (!started) return Err{clipboard_unknown_error(started.error())};
            owner_ = std::move(started).value();
        }
        auto shared = std::make_shared<const std::string>(std::move(text));
        auto owned = owner_->own(shared, kPatience);
        if (!owned) return owned;
        owned_ = std::move(shared);
        return ok_unit();
    }

  private:
    std::unique_ptr<X11Connection> reader_;     // none: no X server to talk to
    std::unique_ptr<X11ClipboardOwner> owner_;  // started by the first copy
    std::shared_ptr<const std::string> owned_;  // the text last handed to the owner
};

}  // namespace

std::unique_ptr<Clipboard> make_x11_clipboard() {
    auto reader = X11Connection::open();
    return std::make_unique<X11Clipboard>(reader ? std::move(reader).value() : nullptr);
}

std::unique_ptr<Clipboard> make_system_clipboard() {
    return make_x11_clipboard();
}

}  // namespace tsry
