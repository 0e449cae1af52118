/*
 * Copies each of the argc argv strings, byte for byte, in order.
 */
#include "platform/command_line/command_line.h"

namespace tsry {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tsry
