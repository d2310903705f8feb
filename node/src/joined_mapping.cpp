/*
 * Builds the engine's mapping from what a JavaScript reader function returns. Three elements are
 * the joined placeholders, the joined values and one array of lengths for both; two are the name
 * and value of an entry the reader refused, which are read again here to find the error to report.
 * A joined list may come in several groups, which are cut one after another. Placeholders are cut
 * first and create the entries, then values fill them in the same order, so both passes must skip
 * the same entries.
 */
#include "joined_mapping.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "checked_call.hpp"
#include "convert.hpp"
#include "joined_strings.hpp"

namespace textveil::binding {

namespace {

constexpr std::string_view kReaderUnreadable = "Failed to read the mapping reader's result";
constexpr std::string_view kLengthsMismatch = "The mapping's lengths do not cut its joined strings";
constexpr std::string_view kNothingRefused = "The mapping reader refused an entry that reads as a string";

// The reader's value length for an entry it left out.
constexpr std::uint32_t kSkipped = 0xFFFFFFFF;

BindingResult<std::string> read_value_text(napi_env env, napi_value value, MappingValues values) {
  return values == MappingValues::KeepingLoneSurrogates ? read_text_keeping_lone_surrogates(env, value)
                                                        : read_text(env, value);
}

// The error reading the refused entry alone gives: its name's NUL byte,
// else its value's type.
BindingError refused_entry_error(napi_env env, napi_value name, napi_value value, MappingValues values) {
  auto text = read_text(env, name);
  if (!text) return std::move(text).error();
  if (auto error = check_no_nul(text.value())) return std::move(*error);
  auto read = read_value_text(env, value, values);
  if (!read) return std::move(read).error();
  // Reached only when name and value both read well here, so the reader and this side disagree
  // about the entry.
  return BindingError{BindingStatus::GenericFailure, std::string(kNothingRefused)};
}

// A joined list as the reader gives it: one string, or [strings, counts]
// for a list too long for one, each string the joined strings of a group.
struct JoinedGroup {
  napi_value text;
  std::size_t count;
};

BindingResult<std::vector<JoinedGroup>> read_groups(napi_env env, napi_value joined, std::size_t count) {
  napi_valuetype type = napi_undefined;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_typeof(env, joined, &type), kReaderUnreadable));
  // A single string is one group that holds the whole list, so the cutting below needs no second
  // case.
  if (type == napi_string) return std::vector<JoinedGroup>{{joined, count}};
  std::array<napi_value, 2> parts{};
  for (std::uint32_t i = 0; i < parts.size(); ++i) {
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_element(env, joined, i, &parts[i]), kReaderUnreadable));
  }
  TEXTVEIL_ASSIGN_OR_RETURN(auto counts, read_uint32_array(env, parts[1], kReaderUnreadable));
  std::vector<JoinedGroup> groups;
  std::size_t total = 0;
  for (std::uint32_t g = 0; g < counts.size(); ++g) {
    napi_value text = nullptr;
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_element(env, parts[0], g, &text), kReaderUnreadable));
    groups.push_back(JoinedGroup{text, counts[g]});
    total += counts[g];
  }
  // split_list takes each group's lengths as a subspan, which must stay in range, so the counts
  // have to add up to the list: 5 lengths fit counts 3 and 2, not 3 and 3.
  if (total != count) return failure(BindingError{BindingStatus::InvalidArg, std::string(kLengthsMismatch)});
  return groups;
}

// Calls visit(i, string) for each of the list's strings, given their
// lengths; each group's copy is freed before the next one is read.
template <class ReadText, class Visit>
MaybeBindingError split_list(napi_env env, napi_value joined, std::span<const std::uint32_t> lengths, ReadText&& read,
                             Visit&& visit) {
  auto groups = read_groups(env, joined, lengths.size());
  if (!groups) return std::move(groups).error();
  std::size_t first = 0;
  for (const JoinedGroup& group : groups.value()) {
    auto bytes = read(group.text);
    if (!bytes) return std::move(bytes).error();
    // Each group is cut on its own, with no line break expected between two groups. With counts 3
    // and 2, the first takes lengths 0 to 2 and the second, from `first` = 3, lengths 3 and 4.
    auto strings = split_joined(bytes.value(), lengths.subspan(first, group.count));
    if (!strings) return BindingError{BindingStatus::InvalidArg, std::string(kLengthsMismatch)};
    // The strings are views into `bytes`, which ends with this round of the loop, so `visit` must
    // copy what it keeps. `first + i` is the place in the whole list, not in the group.
    for (std::size_t i = 0; i < strings->size(); ++i) visit(first + i, (*strings)[i]);
    first += group.count;
  }
  return std::nullopt;
}

// The entries of (placeholders, values, lengths).
BindingResult<Mapping> split_mapping(napi_env env, napi_value placeholders, napi_value values, napi_value lengths,
                                     MappingValues mode) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto all, read_uint32_array(env, lengths, kReaderUnreadable));
  // The first half holds the placeholders' lengths, the second the values', so an odd number
  // cannot be shared out.
  if (all.size() % 2 != 0) return failure(BindingError{BindingStatus::InvalidArg, std::string(kReaderUnreadable)});
  const std::size_t count = all.size() / 2;
  // A copy, because `all` views the JavaScript array's own memory and the marks in it are still
  // needed by `kept`. A skipped entry keeps its place in the joined values as an empty string:
  // lengths 3, kSkipped, 1 are cut as 3, 0, 1.
  std::vector<std::uint32_t> value_lengths(all.begin() + count, all.end());
  for (std::uint32_t& length : value_lengths) {
    if (length == kSkipped) length = 0;
  }
  const auto kept = [&](std::size_t i) { return all[count + i] != kSkipped; };

  Mapping mapping;
  mapping.reserve(count);
  if (auto error = split_list(
          env, placeholders, all.first(count), [&](napi_value text) { return read_text(env, text); },
          [&](std::size_t i, std::string_view name) {
            if (kept(i)) mapping.push_back(MappingEntry{std::string(name), {}});
          })) {
    return failure(std::move(*error));
  }
  // Counts kept entries only, while `i` counts them all: with the middle one of three skipped, the
  // value at `i` = 2 goes to mapping[1].
  std::size_t entry = 0;
  if (auto error = split_list(
          env, values, value_lengths, [&](napi_value text) { return read_value_text(env, text, mode); },
          [&](std::size_t i, std::string_view value) {
            if (kept(i)) mapping[entry++].value = value;
          })) {
    return failure(std::move(*error));
  }
  return mapping;
}

}  // namespace

BindingResult<Mapping> read_mapping(napi_env env, napi_value reader, napi_value mapping, MappingValues values) {
  napi_value undefined = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_undefined(env, &undefined)));
  // What the caller's code throws is pending when this fails, and goes on as it is.
  napi_value read = nullptr;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_call_function(env, undefined, reader, 1, &mapping, &read)));
  std::uint32_t length = 0;
  TEXTVEIL_RETURN_IF_ERROR(check(napi_get_array_length(env, read, &length), kReaderUnreadable));
  std::array<napi_value, 3> parts{};
  // Bounded by `parts` as well, since the length is whatever the reader returned; a wrong length
  // is refused below, after the reads.
  for (std::uint32_t i = 0; i < length && i < parts.size(); ++i) {
    TEXTVEIL_RETURN_IF_ERROR(check(napi_get_element(env, read, i, &parts[i]), kReaderUnreadable));
  }
  if (length == 2) return failure(refused_entry_error(env, parts[0], parts[1], values));
  if (length != 3) return failure(BindingError{BindingStatus::InvalidArg, std::string(kReaderUnreadable)});
  return split_mapping(env, parts[0], parts[1], parts[2], values);
}

}  // namespace textveil::binding
