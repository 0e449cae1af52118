// Linux's two ways of opening beneath a folder (beneath_linux.cpp): the
// kernel's openat2, or the walk of the components that a kernel before 5.6
// gets. Tests run both.
#pragma once

#include <cstdint>

namespace tsry {

enum class BeneathResolver : uint8_t {
    Kernel,  // openat2: links are followed while they stay beneath the folder
    Walk,    // one component at a time: a link anywhere on the way is refused
};

// The resolver in use: the kernel's when it has openat2 (asked once per
// process), unless the walk is forced.
BeneathResolver beneath_resolver();

// Forces the walk (on) or gives the choice back to the kernel (off).
void force_beneath_walk(bool on);

}  // namespace tsry
