#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sessions/string_arena.hpp"

namespace textveil {
namespace {

// Views stay valid and equal to what was added while the arena grows, for
// strings that share a chunk, strings that open a new one and strings past
// a quarter chunk that get one of their own; parts are joined in order.
TEST(StringArena, EveryViewKeepsItsStringWhileTheArenaGrows) {
  std::mt19937 rng(7);
  const std::vector<std::size_t> sizes = {0, 1, 15, 40, 4095, 16383, 16385, 65535, 65536, 100000};
  StringArena arena;
  std::vector<std::string> added;
  std::vector<std::string_view> views;
  for (int i = 0; i < 3000; ++i) {
    std::string s(sizes[rng() % sizes.size()] / (i % 7 == 0 ? 1 : 64), '\0');
    for (char& c : s) c = static_cast<char>('a' + rng() % 26);
    if (i % 5 == 0) {
      const std::size_t cut = s.size() / 3;
      views.push_back(arena.add({std::string_view(s).substr(0, cut), "_", std::string_view(s).substr(cut)}));
      s.insert(cut, "_");
    } else {
      views.push_back(arena.add(s));
    }
    added.push_back(std::move(s));
  }
  for (std::size_t i = 0; i < added.size(); ++i) ASSERT_EQ(views[i], added[i]) << i;
}

}  // namespace
}  // namespace textveil
