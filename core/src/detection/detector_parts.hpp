// What a detector is made of, for the files that assemble one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "detection/candidate_filter.hpp"
#include "regex/regex.hpp"
#include "textveil/detector.hpp"

namespace textveil {

struct EntityDetector::Pattern {
  EntityType type;
  std::shared_ptr<const regex::Regex> regex;
};

struct EntityDetector::Scan {
  std::shared_ptr<const regex::Regex> regex;
  std::vector<std::uint32_t> ranks;                          // a match's rank, by its pattern index in the set
  std::shared_ptr<const detection::CandidateFilter> filter;  // null: every match is an entity
};

}  // namespace textveil
