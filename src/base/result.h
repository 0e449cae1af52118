// Result<T, E>: a success value or an error value. A small stand-in for
// std::expected (C++23), which this compiler's C++20 mode lacks.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "base/check.h"
#include "base/io_error.h"

namespace tsry {

// Wraps an error so that a constructor can tell it from a success value, even when T and E are the
// same type.
template <class E>
struct Err {
    E error;
};
template <class E>
Err(E) -> Err<E>;

template <class T, class E = IoError>
class [[nodiscard]] Result {
  public:
    // Implicit, so that a function returning Result<T> can return a T directly.
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    // Takes an Err of any type that E can be constructed from, converting it to E here.
    template <class E2>
    Result(Err<E2> e) : v_(std::in_place_index<1>, E(std::move(e.error))) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Calling value() on an error stops the program through TSRY_CHECK instead of throwing
    // bad_variant_access.
    T& value() & {
        TSRY_CHECK(ok(), "Result::value on an error");
        return std::get<0>(v_);
    }
    const T& value() const& {
        TSRY_CHECK(ok(), "Result::value on an error");
        return std::get<0>(v_);
    }
    // The rvalue overload moves out of the variant, so std::move(r).value() takes the value
    // without a copy.
    T&& value() && {
        TSRY_CHECK(ok(), "Result::value on an error");
        return std::get<0>(std::move(v_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & {
        TSRY_CHECK(!ok(), "Result::error on a value");
        return std::get<1>(v_);
    }
    const E& error() const& {
        TSRY_CHECK(!ok(), "Result::error on a value");
        return std::get<1>(v_);
    }
    E&& error() && {
        TSRY_CHECK(!ok(), "Result::error on a value");
        return std::get<1>(std::move(v_));
    }

  private:
    // Index 0 holds the value and index 1 the error; ok() only reads the index.
    std::variant<T, E> v_;
};

// Result of an operation that yields nothing on success.
struct Unit {
    bool operator==(const Unit&) const = default;
};
// A Result whose success carries nothing; ok_unit() makes that success value.
template <class E = IoError>
using Status = Result<Unit, E>;

inline Unit ok_unit() {
    return {};
}

}  // namespace tsry
