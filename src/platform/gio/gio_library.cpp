/*
 * Loads GIO with dlopen on first use and fills a GioLibrary with the GIO, GLib and GObject
 * functions the program calls, all through the one handle. gio_library hands out that single
 * table, or null when the library or any function is missing, and the answer of its first call
 * stands for the rest of the process.
 */
#include "platform/gio/gio_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace tsry {

namespace {

// Fills every field from the library (dlsym on the handle also finds the
// GLib and GObject functions GIO depends on); false if any is missing.
bool resolve(void* handle, GioLibrary& g) {
    bool all = true;
    // The field's own pointer type is taken from the reference, so one lambda serves every
    // signature; a missing name leaves that field null, but the remaining names are still looked
    // up.
    auto take = [&](auto& field, const char* name) {
        void* symbol = dlsym(handle, name);
        if (symbol == nullptr) all = false;
        field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(symbol);
    };
    take(g.file_new_for_path, "g_file_new_for_path");
    take(g.file_trash, "g_file_trash");
    take(g.error_free, "g_error_free");
    take(g.clear_error, "g_clear_error");
    take(g.object_unref, "g_object_unref");
    take(g.bus_get_sync, "g_bus_get_sync");
    take(g.dbus_connection_call_sync, "g_dbus_connection_call_sync");
    take(g.dbus_connection_signal_subscribe, "g_dbus_connection_signal_subscribe");
    take(g.dbus_connection_signal_unsubscribe, "g_dbus_connection_signal_unsubscribe");
    take(g.variant_new, "g_variant_new");
    take(g.variant_get, "g_variant_get");
    take(g.variant_get_variant, "g_variant_get_variant");
    take(g.variant_get_uint32, "g_variant_get_uint32");
    take(g.variant_is_of_type, "g_variant_is_of_type");
    take(g.variant_ref, "g_variant_ref");
    take(g.variant_unref, "g_variant_unref");
    take(g.main_context_new, "g_main_context_new");
    take(g.main_context_unref, "g_main_context_unref");
    take(g.main_context_push_thread_default, "g_main_context_push_thread_default");
    take(g.main_context_pop_thread_default, "g_main_context_pop_thread_default");
    take(g.main_loop_new, "g_main_loop_new");
    take(g.main_loop_run, "g_main_loop_run");
    take(g.main_loop_quit, "g_main_loop_quit");
    take(g.main_loop_unref, "g_main_loop_unref");
    take(g.idle_source_new, "g_idle_source_new");
    take(g.source_set_callback, "g_source_set_callback");
    take(g.source_attach, "g_source_attach");
    take(g.source_unref, "g_source_unref");
    return all;
}

const GioLibrary* open_gio() {
    // Static so the pointer handed out stays valid for the life of the process.
    static GioLibrary library;
    void* handle = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    // A partly filled table is never handed out: one missing function makes the whole library
    // count as absent.
    if (!resolve(handle, library)) return nullptr;
    return &library;
}

}  // namespace

const GioLibrary* gio_library() {
    // A function-local static: opened once, safely from any thread.
    static const GioLibrary* const library = open_gio();
    return library;
}

}  // namespace tsry
