#include "platform/window/system_theme.h"

#include <cstdlib>

#include "platform/gio/gio_library.h"

namespace tsry {

std::optional<bool> query_portal_light_theme() {
    // Without a session bus address GIO would try to autolaunch a bus, which
    // is slow and pointless for a one-off query.
    const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (addr == nullptr || *addr == '\0') return std::nullopt;

    const GioLibrary* gio = gio_library();
    if (gio == nullptr) return std::nullopt;
    GError* error = nullptr;
    GDBusConnection* bus = gio->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        gio->clear_error(&error);
        return std::nullopt;
    }
    GVariant* reply = gio->dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        gio->variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), variant_type("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 200, nullptr, &error);
    gio->object_unref(bus);
    if (reply == nullptr) {
        gio->clear_error(&error);
        return std::nullopt;
    }
    // The answer is a variant that may itself hold a variant (older portals).
    GVariant* value = nullptr;
    gio->variant_get(reply, "(v)", &value);
    while (value != nullptr && gio->variant_is_of_type(value, variant_type("v"))) {
        GVariant* inner = gio->variant_get_variant(value);
        gio->variant_unref(value);
        value = inner;
    }
    std::optional<bool> light;
    if (value != nullptr && gio->variant_is_of_type(value, variant_type("u"))) {
        // 0: no preference, 1: prefer dark, 2: prefer light.
        switch (gio->variant_get_uint32(value)) {
            case 1:
                light = false;
                break;
            case 2:
                light = true;
                break;
            default:
                break;
        }
    }
    if (value != nullptr) gio->variant_unref(value);
    gio->variant_unref(reply);
    return light;
}

}  // namespace tsry
