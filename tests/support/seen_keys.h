// The key presses a window loop reports, each with the modifiers held at
// that moment (the last ModifiersChanged before it) and the text it typed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/window/window_types.h"

namespace tsry::testing {

struct SeenKey {
    std::string key;  // the named key's name or the character key's characters
    uint32_t modifiers = 0;
    std::string text;
    bool operator==(const SeenKey&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const SeenKey& s) {
    return os << "{" << s.key << " mods=" << s.modifiers << " text=\"" << s.text << "\"}";
}

class SeenKeys {
  public:
    void take(const WindowEvent& event) {
        if (const auto* m = std::get_if<wev::ModifiersChanged>(&event)) modifiers_ = m->modifiers;
        const auto* k = std::get_if<wev::KeyboardInput>(&event);
        if (k == nullptr || !k->event.pressed) return;
        SeenKey s;
        if (const auto* named = std::get_if<NamedKey>(&k->event.key)) s.key = named->name;
        if (const auto* ch = std::get_if<CharacterKey>(&k->event.key)) s.key = ch->chars;
        s.modifiers = modifiers_;
        s.text = k->event.text.value_or("");
        keys.push_back(std::move(s));
    }
    std::vector<SeenKey> keys;

  private:
    uint32_t modifiers_ = 0;
};

}  // namespace tsry::testing
