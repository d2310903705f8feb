// The Anonymizer most engine tests start from: e-mail addresses alone,
// shared as sessions take it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "textveil/anonymizer.hpp"

namespace textveil::testing {

inline std::shared_ptr<const Anonymizer> email_anonymizer() {
  auto a = Anonymizer::create(std::vector<EntityType>{EntityKind::Email});
  EXPECT_TRUE(a.ok());
  return std::make_shared<const Anonymizer>(std::move(a).value());
}

}  // namespace textveil::testing
