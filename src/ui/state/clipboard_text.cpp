/*
 * Reaches the clipboard through a client that AppServices creates on first use, turning a missing
 * client or an empty clipboard into error texts.
 */
#include "ui/state/clipboard_text.h"

#include "ui/state/services.h"

namespace tsry {
namespace {

Clipboard* clipboard(AppServices& services) {
    // With no make_clipboard the client stays null, so each call reports kClipboardUnsupported.
    if (!services.clipboard && services.make_clipboard)
        services.clipboard = services.make_clipboard();
    return services.clipboard.get();
}

}  // namespace

Result<std::string, std::string> clipboard_get_text(AppServices& services) {
    Clipboard* c = clipboard(services);
    if (c == nullptr) return Err{std::string(kClipboardUnsupported)};
    auto text = c->get_text();
    // A failed read passes its own error through; only a successful but empty read becomes
    // kClipboardEmpty.
    if (text && text->empty()) return Err{std::string(kClipboardEmpty)};
    return text;
}

Status<std::string> clipboard_set_text(AppServices& services, std::string text) {
    Clipboard* c = clipboard(services);
    if (c == nullptr) return Err{std::string(kClipboardUnsupported)};
    return c->set_text(std::move(text));
}

}  // namespace tsry
