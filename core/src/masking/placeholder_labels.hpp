// Placeholders are the type's label upper-cased, '_', and 32 random hex
// digits: the labels, upper-cased once.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "heap_bytes.hpp"
#include "random/uuid.hpp"
#include "textveil/detector.hpp"
#include "textveil/placeholder_style.hpp"

namespace textveil {

// The upper-cased labels: a built-in kind's as its row has it, a custom
// type's made once per distinct label and looked up by its view.
class PlaceholderLabels {
 public:
  std::string_view of(const EntityType& type);
  // The length of a placeholder drawn for `type`: its label, '_' and the hex.
  std::size_t drawn_size(const EntityType& type) { return of(type).size() + 1 + random::kUuidHexLength; }
  // The shortest placeholder `style` makes for `type`: drawn and derived
  // ones are all drawn_size, numbered ones at least '_' and one digit.
  std::size_t shortest_made_size(const EntityType& type, PlaceholderStyle style) {
    return style == PlaceholderStyle::Numbered ? of(type).size() + 2 : drawn_size(type);
  }
  // The labels are few and short: one node each.
  std::size_t memory_bytes() const noexcept { return node_table_bytes(upper_labels_); }

 private:
  struct LabelHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view label) const noexcept { return std::hash<std::string_view>{}(label); }
  };
  std::unordered_map<std::string, std::string, LabelHash, std::equal_to<>> upper_labels_;  // label -> upper-cased
};

// The upper-cased labels of one detection's entities, by their type index:
// one look-up per type rather than one per placeholder.
class SpanLabels {
 public:
  SpanLabels(const DetectedSpans& detected, PlaceholderLabels& labels)
      : detected_(&detected), labels_(&labels), by_type_(detected.types.size()) {}

  std::string_view of(const EntitySpan& e) {
    std::optional<std::string_view>& label = by_type_[e.type];
    if (!label) label = labels_->of(detected_->types[e.type]);
    return *label;
  }

 private:
  const DetectedSpans* detected_;
  PlaceholderLabels* labels_;
  std::vector<std::optional<std::string_view>> by_type_;
};

}  // namespace textveil
