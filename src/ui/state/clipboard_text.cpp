#include "ui/state/clipboard_text.h"

#include "ui/state/app.h"

namespace tsry {
namespace {

Clipboard* clipboard(App& app) {
    if (!app.screen.clipboard && app.services.make_clipboard)
        app.screen.clipboard = app.services.make_clipboard();
    return app.screen.clipboard.get();
}

}  // namespace

Result<std::string, std::string> clipboard_get_text(App& app) {
    Clipboard* c = clipboard(app);
    if (c == nullptr) return Err{std::string(kClipboardUnsupported)};
    auto text = c->get_text();
    if (text && text->empty()) return Err{std::string(kClipboardEmpty)};
    return text;
}

Status<std::string> clipboard_set_text(App& app, std::string text) {
    Clipboard* c = clipboard(app);
    if (c == nullptr) return Err{std::string(kClipboardUnsupported)};
    return c->set_text(std::move(text));
}

}  // namespace tsry
