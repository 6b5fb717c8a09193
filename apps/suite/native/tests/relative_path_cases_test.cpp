#include <gtest/gtest.h>

#include "commands/path_rules.hpp"
#include "universe_cases.hpp"

namespace vorne {
namespace {

// The page's mirror of the relative-path rule must accept and refuse exactly what the back end does.
TEST(RelativePathCases, AgreeWithThePage) {
  const auto cases = testing::load_universe_cases("relative-path-cases.json");
  ASSERT_FALSE(cases.empty());
  for (const auto& row : cases) {
    const auto label = row.at("case").get<std::string>();
    const auto normal = paths::normalize_relative_path(row.at("text").get<std::string>());
    if (row.at("normal").is_null()) {
      EXPECT_FALSE(normal) << label << " was accepted";
    } else {
      ASSERT_TRUE(normal) << label << ": " << normal.error();
      EXPECT_EQ(normal->generic_string(), row.at("normal").get<std::string>()) << label;
    }
  }
}

// The story rule names a file, so it refuses everything the universe rule refuses, and blank text
// and empty or "." segments besides, each with its own sentence.
TEST(RelativePathCases, TheStoryRuleIsTheStricterForm) {
  for (const auto& row : testing::load_universe_cases("relative-path-cases.json")) {
    const auto label = row.at("case").get<std::string>();
    const auto checked = paths::check_story_relative_path(row.at("text").get<std::string>());
    const auto& refusal = row.at("storyRefusal");
    if (refusal.is_null()) {
      EXPECT_TRUE(checked) << label << ": " << checked.error();
      EXPECT_FALSE(row.at("normal").is_null()) << label << " is refused by the universe rule";
    } else {
      ASSERT_FALSE(checked) << label << " was accepted";
      EXPECT_EQ(checked.error(), refusal == "unsafe" ? paths::kUnsafeUniversePath : paths::kTraversalUniversePath)
          << label;
    }
  }
}

}  // namespace
}  // namespace vorne
