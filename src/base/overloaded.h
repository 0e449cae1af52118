// overloaded{...}: one visitor made of several callables, for std::visit
// with one handler per alternative and no generic fallback, so that a new
// alternative without a handler does not compile. Alternatives that share a
// handler are named in it with one_of<...>, never caught by a bare `auto`.
#pragma once

#include <concepts>
#include <type_traits>

namespace tsry {

template <class... Fs>
struct overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
overloaded(Fs...) -> overloaded<Fs...>;

// T is one of the listed types (ignoring const and references): the
// parameter type of a handler shared by several named alternatives.
template <class T, class... Ts>
concept one_of = (std::same_as<std::remove_cvref_t<T>, Ts> || ...);

}  // namespace tsry
