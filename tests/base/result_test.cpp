/*
 * Tests Result, which holds a value or an Err. ok() tells which, and the dereference and error()
 * read each side. value() or error() on the wrong side aborts with a message. IoError::display
 * appends the OS code only to system errors.
 */
#include "base/result.h"

#include <gtest/gtest.h>

namespace tsry {
namespace {

Result<int> parse_positive(int v) {
    // Zero and negative numbers give an InvalidInput error.
    if (v <= 0) return Err{IoError::make(IoErrorKind::InvalidInput, "not positive")};
    return v;
}

TEST(Result, CarriesValueOrError) {
    auto good = parse_positive(3);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 3);
    auto bad = parse_positive(0);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().display(), "not positive");
}

TEST(Result, AccessingTheWrongSideAborts) {
    EXPECT_DEATH((void)parse_positive(0).value(), "Result::value on an error");
    EXPECT_DEATH((void)parse_positive(1).error(), "Result::error on a value");
}

TEST(IoError, OsErrorsShowTheirCode) {
    const IoError os = IoError::system(IoErrorKind::NotFound, "No such file or directory", 2);
    EXPECT_EQ(os.display(), "No such file or directory (os error 2)");
    EXPECT_EQ(os.kind, IoErrorKind::NotFound);
    // Our own errors show their message alone.
    EXPECT_EQ(IoError::make(IoErrorKind::NotFound, "gone").display(), "gone");
}

}  // namespace
}  // namespace tsry
