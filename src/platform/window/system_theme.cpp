#include "platform/window/system_theme.h"

#include <gio/gio.h>

#include <cstdlib>

namespace tsry {

std::optional<bool> query_portal_light_theme() {
    // Without a session bus address GIO would try to autolaunch a bus, which
    // is slow and pointless for a one-off query.
    const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (addr == nullptr || *addr == '\0') return std::nullopt;

    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 200, nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // The answer is a variant that may itself hold a variant (older portals).
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    while (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    std::optional<bool> light;
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        // 0: no preference, 1: prefer dark, 2: prefer light.
        switch (g_variant_get_uint32(value)) {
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
    if (value != nullptr) g_variant_unref(value);
    g_variant_unref(reply);
    return light;
}

}  // namespace tsry
