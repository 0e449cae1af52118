// The one home folder of a test program that uses the Trash. GLib reads HOME
// and XDG_DATA_HOME once per process, so every test of the program shares it.
#pragma once

#include <stdlib.h>

#include "support/temp_folder.h"

inline const TempFolder& test_home() {
    static TempFolder home;
    static bool ready = [] {
        home.make_folder("data");
        ::setenv("HOME", home.path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", home.at("data").c_str(), 1);
        return true;
    }();
    (void)ready;
    return home;
}
