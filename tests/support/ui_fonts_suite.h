// A test suite that draws with the interface fonts as the program loads
// them: loaded once for the suite (loading takes a while), required to be
// there (their absence is a broken setup, not a reason to skip).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "render/fonts/ui_fonts.h"
#include "support/fixed_fonts.h"

namespace tsry {

class UiFontsSuite : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        if (fonts_for_tests::test_fonts_present())
            fonts = std::make_unique<FontSystem>(load_ui_fonts());
    }
    static void TearDownTestSuite() { fonts.reset(); }
    void SetUp() override {
        TSRY_REQUIRE_TEST_FONTS();
        ASSERT_TRUE(fonts);
    }

    static inline std::unique_ptr<FontSystem> fonts;
};

}  // namespace tsry
