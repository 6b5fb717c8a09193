/*
 * Checks dialogs that take their answers from a JSON list in a file instead of asking a user.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "command_env_fixture.hpp"
#include "platform/preset_dialogs.hpp"

namespace vorne::platform {
namespace {

TEST(PresetAnswerDialogs, AnswersInOrderThenCancels) {
  testing::TempDir dir;
  const auto file = dir.path() / "answers.json";
  // Each call uses up one entry, whatever its kind: the bare 7 is spent on the second confirm,
  // which leaves nothing for save_file.
  std::ofstream(file) << R"([{"path": "/u/one"}, {"cancel": true}, {"paths": ["/a", "/b"]}, {"confirm": true}, 7])";
  PresetAnswerDialogs dialogs(file);
  EXPECT_EQ(dialogs.pick_folder("Open"), std::filesystem::path("/u/one"));
  EXPECT_EQ(dialogs.pick_file("Open", {}), std::nullopt);
  EXPECT_EQ(dialogs.pick_files("Import", {}), (std::vector<std::filesystem::path>{"/a", "/b"}));
  EXPECT_TRUE(dialogs.confirm("Sure?"));
  EXPECT_FALSE(dialogs.confirm("Sure?")) << "a malformed answer declines";
  EXPECT_EQ(dialogs.save_file("Save", "x.json", {}), std::nullopt) << "an exhausted list cancels";
}

// An unreadable file behaves like an empty list: no path, a declined question and an empty
// selection, rather than a failure at construction.
TEST(PresetAnswerDialogs, MissingFileCancelsEverything) {
  PresetAnswerDialogs dialogs("/nonexistent/answers.json");
  EXPECT_EQ(dialogs.pick_folder("Open"), std::nullopt);
  EXPECT_FALSE(dialogs.confirm("Sure?"));
  EXPECT_TRUE(dialogs.pick_files("Import", {}).empty());
}

}  // namespace
}  // namespace vorne::platform
