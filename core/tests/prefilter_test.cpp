#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "regex/prefilter.hpp"

namespace textveil::regex {
namespace {

using StopScan = Prefilter::StopScan;

// Every way of finding stop bytes names the next stop, on stop sets that
// take each way (an ASCII range, a set the nibble tables hold, one they do
// not) and texts with stops at every offset of a 16-byte block.
TEST(PrefilterStopBytes, EveryScanFindsTheNextStop) {
  std::mt19937 rng(5);
  std::array<bool, 256> digits{}, scattered{}, wide{};
  for (int b = '0'; b <= '9'; ++b) digits[b] = true;
  digits[0xC3] = true;  // an ASCII range with a lead byte beside it
  for (const int b : {int{'a'}, int{'q'}, int{'@'}, 0xC3, 0xE2}) scattered[b] = true;
  for (bool& b : wide) b = rng() % 2 == 0;  // more low-nibble patterns than the tables hold
  for (const auto* set : {&digits, &scattered, &wide}) {
    const Prefilter p = Prefilter::from_stop_bytes(*set);
    ASSERT_EQ(p.kind(), Prefilter::Kind::StopBytes);
    for (int round = 0; round < 300; ++round) {
      std::string text(rng() % 70, 'x');
      for (char& c : text) {
        const unsigned r = rng() % 8;
        c = r == 0 ? static_cast<char>(rng() % 256) : r == 1 ? '5' : 'x';
      }
      for (std::size_t from = 0; from <= text.size(); ++from) {
        std::size_t expected = from;
        while (expected < text.size() && !(*set)[static_cast<unsigned char>(text[expected])]) ++expected;
        for (const StopScan scan : {StopScan::Fastest, StopScan::Sse2, StopScan::Scalar}) {
          if (!Prefilter::stop_scan_runs_here(scan)) continue;
          ASSERT_EQ(p.next_candidate(text, from, scan), expected) << "scan " << static_cast<int>(scan);
        }
      }
    }
  }
  EXPECT_EQ(Prefilter::from_stop_bytes({}).kind(), Prefilter::Kind::None);
}

}  // namespace
}  // namespace textveil::regex
