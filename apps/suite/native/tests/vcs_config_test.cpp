/*
 * Covers how a universe's version control settings are stored in and read from one JSON file in
 * its data folder. Saving and reading go through the commands, while some tests write or read the
 * file directly to pin its exact form. Bad settings are refused on both ways, with a message that
 * names the problem.
 */
#include <gtest/gtest.h>

#include "vcs_test_support.hpp"

namespace vorne {
namespace {

using testing::read_text;
using testing::write_text;

using VcsConfig = testing::VcsFixture;

// Doubles as the expected reply for a missing file and as a valid base that later tests alter.
const Json kDefault = Json{{"version", 1}, {"provider", "local-git"}, {"remoteUrl", nullptr},
                           {"defaultBranch", "main"}, {"lastSyncAt", nullptr}};

TEST_F(VcsConfig, AUniverseWithoutTheFileReadsTheDefault) {
  EXPECT_EQ(call_ok("vcs_read_config", path_args(universe)), kDefault);
}

TEST_F(VcsConfig, SavedSettingsAreReadBackAndWrittenInTheirFormat) {
  Json config = {{"version", 1}, {"provider", "github"}, {"remoteUrl", "https://github.com/me/world.git"},
                 {"defaultBranch", "main"}, {"lastSyncAt", "2024-05-01T10:00:00Z"}};
  EXPECT_EQ(call_ok("vcs_save_config", Json{{"path", universe.string()}, {"config", config}}), nullptr);
  // Compared byte for byte: indent of two spaces, fixed key order and a newline at the end.
  EXPECT_EQ(read_text(universe / ".orvanel/version-control.json"),
            "{\n  \"version\": 1,\n  \"provider\": \"github\",\n  \"remoteUrl\": \"https://github.com/me/world.git\",\n"
            "  \"defaultBranch\": \"main\",\n  \"lastSyncAt\": \"2024-05-01T10:00:00Z\"\n}\n");
  EXPECT_EQ(call_ok("vcs_read_config", path_args(universe)), config);
  EXPECT_FALSE(std::filesystem::exists(universe / ".git")) << "no repository is needed or made";
}

TEST_F(VcsConfig, AbsentOptionalKeysReadAsNullAndUnknownKeysAreIgnored) {
  write_text(universe / ".orvanel/version-control.json",
             R"({"version":2,"provider":"git","defaultBranch":"trunk","extra":true})");
  EXPECT_EQ(call_ok("vcs_read_config", path_args(universe)),
            (Json{{"version", 2}, {"provider", "git"}, {"remoteUrl", nullptr}, {"defaultBranch", "trunk"},
                  {"lastSyncAt", nullptr}}));
}

TEST_F(VcsConfig, AFileThatCannotBeReadAsSettingsNamesTheProblem) {
  // Each row gives a file text and a fragment its error must contain, so the rest of the parser's
  // wording is free to change. Version 300 fails because a u8 ends at 255.
  struct Case {
    const char* text;
    const char* named;
  } cases[] = {
      {R"({"version":1,"defaultBranch":"main"})", "`provider`"},
      {R"({"version":300,"provider":"git","defaultBranch":"main"})", "u8"},
      {R"({"version":1,"provider":5,"defaultBranch":"main"})", "a string"},
      {R"({"version":1,)", "parse"},
  };
  for (const auto& c : cases) {
    write_text(universe / ".orvanel/version-control.json", c.text);
    std::string error = call_error("vcs_read_config", path_args(universe));
    EXPECT_TRUE(error.starts_with("Invalid version control configuration: ")) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST_F(VcsConfig, SavingChecksTheRemoteOnlyWhenOneIsGiven) {
  Json config = kDefault;
  // An empty text counts as a given remote and is refused, unlike null or an absent key.
  config["remoteUrl"] = "";
  EXPECT_EQ(call_error("vcs_save_config", Json{{"path", universe.string()}, {"config", config}}),
            "A remote URL is required.");
  config["remoteUrl"] = "https://me:pw@example.com/x.git";
  EXPECT_EQ(call_error("vcs_save_config", Json{{"path", universe.string()}, {"config", config}}),
            "Remote URLs may not contain embedded credentials.");
  // The check runs before the write: two refused saves have left no file.
  EXPECT_FALSE(std::filesystem::exists(universe / ".orvanel/version-control.json"));
  Json without = kDefault;
  // Leaving the key out saves the same settings as null, so the default is read back.
  without.erase("remoteUrl");
  call_ok("vcs_save_config", Json{{"path", universe.string()}, {"config", without}});
  EXPECT_EQ(call_ok("vcs_read_config", path_args(universe)), kDefault);
  // Here the argument itself does not parse, so the message names the argument and the command,
  // not the settings file.
  EXPECT_EQ(call_error("vcs_save_config", Json{{"path", universe.string()}, {"config", Json{{"version", 1}}}}),
            "invalid args `config` for command `vcs_save_config`: missing field `provider`");
}

}  // namespace
}  // namespace vorne
