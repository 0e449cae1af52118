// label: platform
// What the program is given by the system: its own folder, its command line
// and its environment, as UTF-8.
#include "platform/process/program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/files/utf16.h"
#include "support/temp_folder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tsry {
namespace {

TEST(Program, FolderHoldsTheProgramFile) {
    const std::string folder = program_folder();
    ASSERT_NE(folder, ".");
    // The test program itself is in it.
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator(system_path(folder))) {
        const std::string name = path_text(e.path().filename());
        found = found || name.rfind("test_process_program", 0) == 0;
    }
    EXPECT_TRUE(found) << folder;
}

// Sets an environment variable the system's own way (the wide call on
// Windows, so the value is not squeezed through a code page).
void set_environment(const char* name, const std::string& value) {
#if defined(_WIN32)
    std::u16string w = utf16_from_utf8(value);
    std::u16string n = utf16_from_utf8(name);
    SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(n.c_str()),
                            reinterpret_cast<const wchar_t*>(w.c_str()));
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

TEST(Program, EnvironmentValuesAreUtf8AndUnsetIsNone) {
    EXPECT_EQ(environment_value("TSRY_TEST_SURELY_UNSET"), std::nullopt);
    const std::string value = "1.5 caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80";
    set_environment("TSRY_TEST_VALUE", value);
    EXPECT_EQ(environment_value("TSRY_TEST_VALUE"), value);
    set_environment("TSRY_TEST_VALUE", std::string(300, 'x'));  // longer than a first guess
    EXPECT_EQ(environment_value("TSRY_TEST_VALUE"), std::string(300, 'x'));
}

TEST(Program, ArgumentsBeginWithTheProgram) {
#if defined(_WIN32)
    // The process's own command line, whatever argv says.
    const std::vector<std::string> args = program_arguments(0, nullptr);
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("test_process_program"), std::string::npos) << args[0];
#else
    char a0[] = "tessary";
    char a1[] = "caf\xC3\xA9.md";
    char a2[] = "--measure-startup";
    char* argv[] = {a0, a1, a2, nullptr};
    EXPECT_EQ(program_arguments(3, argv),
              (std::vector<std::string>{"tessary", "caf\xC3\xA9.md", "--measure-startup"}));
#endif
}

}  // namespace
}  // namespace tsry
