#include "recognizers/phone_plans.hpp"

#include <gtest/gtest.h>

#include <string>

#include "regex/regex.hpp"

namespace textveil::recognizers::phone_plans {
namespace {

// The generator converts libphonenumber's JavaScript patterns; a
// conversion our engine refuses would leave that plan matching nothing.
TEST(PhonePlans, EveryPatternCompilesWithOurEngine) {
  ASSERT_GT(plans.size(), 200u);
  for (const PhonePlan& plan : plans) {
    const auto compiled = regex::Regex::compile(plan.pattern);
    EXPECT_TRUE(compiled.ok()) << plan.region << " +" << plan.calling_code << ": "
                               << (compiled.ok() ? "" : compiled.error().message);
  }
}

}  // namespace
}  // namespace textveil::recognizers::phone_plans
