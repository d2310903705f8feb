// What restores a masked text: each placeholder with the value it stands for.
#pragma once

#include <string>
#include <vector>

namespace textveil {

struct MappingEntry {
  std::string placeholder;
  std::string value;

  friend bool operator==(const MappingEntry&, const MappingEntry&) = default;
};

// One entry per distinct detected value; the order is not part of the contract.
using Mapping = std::vector<MappingEntry>;

}  // namespace textveil
