// label: platform
#include "platform/wide/wide_text_win32.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

TEST(Win32WideText, RoundTripsAndRepairsLoneSurrogates) {
    const std::string text = "Tessary \u2014 na\u00EFve caf\u00E9 \u4F60\u597D \U0001F33F";
    const std::wstring wide = wide_from_utf8(text);
    EXPECT_EQ(wide, L"Tessary \u2014 na\u00EFve caf\u00E9 \u4F60\u597D \U0001F33F");
    EXPECT_EQ(utf8_from_wide(wide), text);
    // What the system hands over need not be valid UTF-16.
    EXPECT_EQ(utf8_from_wide(std::wstring(L"a") + wchar_t(0xD83C) + L"b"), "a\uFFFDb");
    EXPECT_EQ(utf8_from_wide(std::wstring(1, wchar_t(0xDF3F))), "\uFFFD");
    EXPECT_EQ(utf8_from_wide(std::wstring(1, wchar_t(0xD83C))), "\uFFFD");
}

}  // namespace
}  // namespace tsry
