#include "ui/state/persist_settings.h"

#include "core/config_threads/config_threads.h"
#include "ui/state/app.h"
#include "ui/state/effects.h"

namespace tsry {

void persist_settings(const Config& config, const AppServices& services, Effects& fx) {
    if (config.settings_file_invalid) {
        // Writing now would replace every binding and setting of the user's
        // file with what the program holds; the file has to be fixed first.
        set_status(fx, std::string(kSettingsNotSaved));
    } else if (config.storage) {
        Rope text = Rope::from_text(settings_to_toml(config.settings));
        spawn(services, [storage = config.storage, ticket = next_write(config.settings_writes),
                         text = std::move(text), proxy = services.proxy] {
            save_settings_thread(storage, ticket, text, [&proxy](ConfigMessage m) {
                std::visit([&](auto& v) { proxy.post(std::move(v)); }, m);
            });
        });
    }
    fx.relayout = true;
    fx.theme = true;
    fx.redraw = true;
}

}  // namespace tsry
