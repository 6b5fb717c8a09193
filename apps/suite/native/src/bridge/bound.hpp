#pragma once
// The one argument binder of every command table. A row names its handler and its arguments as
// typed fields, in the order they are extracted:
//
//   {"rename_path", Runs::on_main_thread,
//    bound<rename_path, arg::text<"vaultPath">, arg::text<"relativePath">, arg::text<"newName">>},
//
// The first field that fails is the call's rejection text; otherwise the job owns the values and
// calls the handler with them (and the command's services first, when the handler takes them).
// A field that names a path carries the grant it needs (`arg::granted`): the job admits it first,
// and a path outside the grant is the reply, the handler never runs.
// Whatever the handler returns becomes the reply: a Reply as it is, a Result as its value or its
// sentence, Result<void> as null, and any other record as its JSON.
#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "bridge/args.hpp"
#include "bridge/command.hpp"

namespace vorne::bridge {

// An argument key written in the table row.
template <std::size_t N>
struct Key {
  char chars[N]{};
  constexpr Key(const char (&text)[N]) { std::copy_n(text, N, chars); }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

namespace arg {

// One argument, taken by one of the typed accessors of Args.
template <Key K, auto Accessor>
struct field {
  static constexpr std::string_view key = K.view();
  using type = typename std::invoke_result_t<decltype(Accessor), const Args&, std::string_view>::value_type;
  static Result<type> take(const Args& args) { return (args.*Accessor)(K.view()); }
};

template <Key K>
using text = field<K, &Args::text>;
template <Key K>
using flag = field<K, &Args::flag>;
template <Key K>
using optional_flag = field<K, &Args::optional_flag>;
template <Key K>
using optional_text = field<K, &Args::optional_text>;
template <Key K>
using optional_time = field<K, &Args::optional_time>;

// A record decoded by its owner's rules; a record the owner refuses is the key's invalid-args text.
template <Key K, auto Decode>
struct record {
  static constexpr std::string_view key = K.view();
  using type = typename std::invoke_result_t<decltype(Decode), const Json&>::value_type;
  static Result<type> take(const Args& args) {
    auto value = args.record(K.view());
    if (!value) return fail(std::move(value.error()));
    auto decoded = Decode(*value);
    if (!decoded) return fail(args.invalid(K.view(), decoded.error()));
    return std::move(*decoded);
  }
};

// A field naming a path that must lie inside grant `G`; `Admit` (env, value) judges it when the
// job runs, so the check happens on the thread the command runs on, just before it.
template <class Field, Grant G, auto Admit>
struct granted : Field {
  static constexpr Grant grant = G;
  static Result<void> admit(CommandEnv& env, const typename Field::type& value) { return Admit(env, value); }
};

}  // namespace arg

namespace detail {

template <class T>
struct is_result : std::false_type {};
template <class T>
struct is_result<Result<T>> : std::true_type {};

template <class T>
Reply answer(T&& value) {
  using Value = std::remove_cvref_t<T>;
  if constexpr (std::same_as<Value, Reply>) {
    return std::forward<T>(value);
  } else if constexpr (std::same_as<Value, Result<void>>) {
    if (!value) return fail(std::move(value.error()));
    return Json(nullptr);
  } else if constexpr (is_result<Value>::value) {
    return to_reply(std::move(value));
  } else {
    return Json(std::forward<T>(value));
  }
}

template <auto Handler, class... Values>
Reply call(CommandEnv& env, const Values&... values) {
  if constexpr (std::invocable<decltype(Handler), CommandEnv&, const Values&...>) {
    return answer(Handler(env, values...));
  } else {
    return answer(Handler(values...));
  }
}

template <class Field>
std::optional<typename Field::type> take(const Args& args, std::optional<std::string>& refusal) {
  if (refusal) return std::nullopt;
  auto value = Field::take(args);
  if (!value) {
    refusal = std::move(value.error());
    return std::nullopt;
  }
  return std::move(*value);
}

template <class Field>
constexpr Grant grant_of() {
  if constexpr (requires { Field::grant; }) {
    return Field::grant;
  } else {
    return Grant::none;
  }
}

template <class Field>
void admit(CommandEnv& env, const typename Field::type& value, std::optional<std::string>& refusal) {
  if constexpr (requires { Field::admit(env, value); }) {
    if (refusal) return;
    if (auto admitted = Field::admit(env, value); !admitted) refusal = std::move(admitted.error());
  }
}

template <class... Fields, class Values, std::size_t... I>
std::optional<std::string> admit_all(CommandEnv& env, const Values& values, std::index_sequence<I...>) {
  std::optional<std::string> refusal;
  (admit<Fields>(env, *std::get<I>(values), refusal), ...);
  return refusal;
}

template <class... Fields>
inline constexpr std::array<ArgSpec, sizeof...(Fields)> kArgSpecs{ArgSpec{Fields::key, grant_of<Fields>()}...};

// The prepare step of a table row: `Fields` extracted in order, then a job admitting the paths
// and calling `Handler`.
template <auto Handler, class... Fields>
Result<Job> prepare(const Args& args, CommandEnv& env) {
  std::optional<std::string> refusal;
  // A braced list is evaluated left to right, so the fields are taken in the row's order.
  std::tuple<std::optional<typename Fields::type>...> values{detail::take<Fields>(args, refusal)...};
  if (refusal) return fail(std::move(*refusal));
  // The services are held by reference: the host's CommandEnv lives as long as its dispatcher.
  return Job([&env, values = std::move(values)]() -> Reply {
    if (auto refused = admit_all<Fields...>(env, values, std::index_sequence_for<Fields...>{})) {
      return fail(std::move(*refused));
    }
    return std::apply([&env](const auto&... value) { return detail::call<Handler>(env, *value...); }, values);
  });
}

}  // namespace detail

// A table row's binding: its prepare step and its arguments with their grants.
template <auto Handler, class... Fields>
inline constexpr Binding bound{&detail::prepare<Handler, Fields...>, detail::kArgSpecs<Fields...>};

}  // namespace vorne::bridge
