// A value or an error, never both: how the engine reports failure without
// exceptions crossing a module boundary.
#pragma once

#include <utility>
#include <variant>

namespace textveil {

template <class E>
struct Failure {
  E error;
};

template <class E>
Failure<std::decay_t<E>> failure(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure<E> f) : state_(std::in_place_index<1>, std::move(f.error)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & noexcept { return *std::get_if<0>(&state_); }
  const T& value() const& noexcept { return *std::get_if<0>(&state_); }
  T&& value() && noexcept { return std::move(*std::get_if<0>(&state_)); }

  E& error() & noexcept { return *std::get_if<1>(&state_); }
  const E& error() const& noexcept { return *std::get_if<1>(&state_); }
  E&& error() && noexcept { return std::move(*std::get_if<1>(&state_)); }

 private:
  std::variant<T, E> state_;
};

}  // namespace textveil

// Status propagation, in the style of RETURN_IF_ERROR and ASSIGN_OR_RETURN:
// TEXTVEIL_ASSIGN_OR_RETURN(auto x, f()) declares x as f()'s value, or
// returns f()'s failure from the enclosing function (which returns a
// Result); TEXTVEIL_RETURN_IF_ERROR(e) returns the failure held by an
// optional error e, if any.
#define TEXTVEIL_ASSIGN_OR_RETURN(declaration, expression) \
  TEXTVEIL_ASSIGN_OR_RETURN_(TEXTVEIL_JOIN_(textveil_result_, __LINE__), declaration, expression)
#define TEXTVEIL_ASSIGN_OR_RETURN_(result, declaration, expression)   \
  auto result = (expression);                                         \
  if (!result) return ::textveil::failure(std::move(result).error()); \
  declaration = std::move(result).value()
#define TEXTVEIL_RETURN_IF_ERROR(expression)                                                          \
  do {                                                                                                \
    if (auto textveil_error_ = (expression)) return ::textveil::failure(std::move(*textveil_error_)); \
  } while (false)
#define TEXTVEIL_JOIN_(a, b) TEXTVEIL_JOIN_INNER_(a, b)
#define TEXTVEIL_JOIN_INNER_(a, b) a##b
