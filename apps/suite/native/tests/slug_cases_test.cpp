#include <gtest/gtest.h>

#include "commands/slug.hpp"
#include "universe_cases.hpp"

namespace vorne {
namespace {

// Note ids and file names the back end makes must equal the page's `toSlug` for the same text.
TEST(SlugCases, AgreeWithThePage) {
  const auto cases = testing::load_universe_cases("slug-cases.json");
  ASSERT_FALSE(cases.empty());
  for (const auto& row : cases) {
    const auto text = row.at("text").get<std::string>();
    EXPECT_EQ(commands::slugify(text), row.at("toSlug").get<std::string>()) << row.at("case").get<std::string>();
  }
}

}  // namespace
}  // namespace vorne
