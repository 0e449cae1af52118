// GIO, opened on first use instead of linked: only the trash and the desktop
// theme need it, and loading it with GObject and GLib's other companions at
// start-up costs the dynamic loader milliseconds before the first frame.
// The functions are GIO's own, taken by name from libgio-2.0.so.0.
#pragma once

#include <gio/gio.h>

namespace tsry {

struct GioLibrary {
    // Files.
    decltype(&::g_file_new_for_path) file_new_for_path;
    decltype(&::g_file_trash) file_trash;
    // Errors and objects.
    decltype(&::g_error_free) error_free;
    decltype(&::g_clear_error) clear_error;
    decltype(&::g_object_unref) object_unref;
    // D-Bus.
    decltype(&::g_bus_get_sync) bus_get_sync;
    decltype(&::g_dbus_connection_call_sync) dbus_connection_call_sync;
    decltype(&::g_dbus_connection_signal_subscribe) dbus_connection_signal_subscribe;
    decltype(&::g_dbus_connection_signal_unsubscribe) dbus_connection_signal_unsubscribe;
    // Variants.
    decltype(&::g_variant_new) variant_new;
    decltype(&::g_variant_get) variant_get;
    decltype(&::g_variant_get_variant) variant_get_variant;
    decltype(&::g_variant_get_uint32) variant_get_uint32;
    decltype(&::g_variant_is_of_type) variant_is_of_type;
    decltype(&::g_variant_ref) variant_ref;
    decltype(&::g_variant_unref) variant_unref;
    // Main loops.
    decltype(&::g_main_context_new) main_context_new;
    decltype(&::g_main_context_unref) main_context_unref;
    decltype(&::g_main_context_push_thread_default) main_context_push_thread_default;
    decltype(&::g_main_context_pop_thread_default) main_context_pop_thread_default;
    decltype(&::g_main_loop_new) main_loop_new;
    decltype(&::g_main_loop_run) main_loop_run;
    decltype(&::g_main_loop_quit) main_loop_quit;
    decltype(&::g_main_loop_unref) main_loop_unref;
    decltype(&::g_idle_source_new) idle_source_new;
    decltype(&::g_source_set_callback) source_set_callback;
    decltype(&::g_source_attach) source_attach;
    decltype(&::g_source_unref) source_unref;
};

// The process's one GIO, opened by the first call from any thread and never
// closed (GLib cannot be unloaded). Null when the library or one of the
// functions above is missing; callers then fail as they would without a
// desktop service.
const GioLibrary* gio_library();

// A GVariantType from its type string. GLib's G_VARIANT_TYPE macro checks the
// string through a function of its own, which this avoids.
inline const GVariantType* variant_type(const char* type_string) {
    return reinterpret_cast<const GVariantType*>(type_string);
}

}  // namespace tsry
