// The whole command table at once: which commands may run on the window's thread, and that every
// path a command names passes the grant check before the command runs. Rows are read from the
// table itself, so a command added later is covered without being listed here.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/granted_paths.hpp"
#include "host/command_list.hpp"
#include "vcs_test_support.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using bridge::Grant;
using testing::TempDir;

// Every entry below a folder, links not followed: its kind, bytes and modification time.
std::map<std::string, std::string> state_of(const fs::path& folder) {
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto status = entry.symlink_status();
    std::string seen = std::to_string(static_cast<int>(status.type())) + ":" +
                       std::to_string(static_cast<unsigned>(status.permissions()));
    if (fs::is_regular_file(status)) {
      seen += ":" + testing::read_text(entry.path()) + ":" +
              std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
    state[fs::relative(entry.path(), folder).string()] = seen;
  }
  return state;
}

// A universe in every sense a file on disk could claim: a data folder, a repository, notes.
void make_universe(const fs::path& folder) {
  testing::write_text(folder / ".orvanel/universe.json", "{}\n");
  testing::write_text(folder / ".orvanel/.brindlewick/story.json", "{}\n");
  testing::write_text(folder / "Kela.md", "# Kela\n");
  testing::write_text(folder / "maps/world.png", "png");
  testing::git(folder, "init -q");
}

// The value a call gives each argument: the folder (or a file in it) for a path argument, a
// plausible value for the rest, so that only the grant can stop the command.
Json arguments_for(const bridge::CommandEntry& command, const fs::path& folder) {
  static const std::map<std::string_view, Json> kSamples = {
      {"relativePath", "Kela.md"},
      {"fromRelativePath", "Kela.md"},
      {"toFolderRelativePath", "maps"},
      {"newName", "Renamed.md"},
      {"targetName", nullptr},
      {"requireEmpty", false},
      {"content", "{}\n"},
      {"expectedModifiedMs", nullptr},
      {"createOnly", nullptr},
      {"base64Content", "AA=="},
      {"name", "New"},
      {"universePath", ""},
      {"folderPath", ""},
      {"entityType", "concept"},
      {"message", "page commit"},
      {"remoteUrl", "https://example.invalid/elsewhere.git"},
      {"config",
       {{"version", 1},
        {"provider", "github"},
        {"remoteUrl", "https://example.invalid/elsewhere.git"},
        {"defaultBranch", "main"},
        {"lastSyncAt", nullptr}}},
      {"files", Json::array({{{"relativePath", "a.json"}, {"content", "{}"}}})},
      {"clientId", "client"},
      {"deviceCode", "device"},
      {"defaultName", "story.json"},
  };
  Json args = Json::object();
  for (const auto& spec : command.binding.args) {
    const std::string key(spec.key);
    switch (spec.grant) {
      case Grant::folder:
        args[key] = folder.string();
        break;
      case Grant::file:
      case Grant::project_file:
        args[key] = (folder / "Kela.md").string();
        break;
      case Grant::none:
        if (spec.key == "request") {
          args[key] = {{"path", "Kela.md"}, {"strategy", "ours"}, {"content", nullptr}};
        } else {
          EXPECT_TRUE(kSamples.contains(spec.key)) << command.name << " names " << key << ": give it a sample";
          if (kSamples.contains(spec.key)) args[key] = kSamples.at(spec.key);
        }
        break;
    }
  }
  return args;
}

TEST(CommandTable, FewCommandsRunOnTheWindowsThreadAndEveryPathNeedsAGrant) {
  const auto commands = host::all_commands();

  // The window's thread does O(1) work: a constant answer, or one stat. Everything that reads
  // many files, writes, waits on the network, a dialog or the credential store runs on a worker.
  std::set<std::string_view> on_window_thread;
  for (const auto& command : commands) {
    if (command.runs == bridge::Runs::on_main_thread) on_window_thread.insert(command.name);
  }
  EXPECT_EQ(on_window_thread, (std::set<std::string_view>{"bridge_status", "path_exists"}));

  // Every argument that names a folder or file by absolute path declares its grant. The two
  // exceptions: the existence probe, and the universe of a new entity, which is relative.
  const std::set<std::string_view> kPathKeys = {"path", "vaultPath", "universePath"};
  const std::set<std::pair<std::string_view, std::string_view>> kUngranted = {{"path_exists", "path"},
                                                                              {"create_entity", "universePath"}};
  std::vector<const bridge::CommandEntry*> guarded;
  for (const auto& command : commands) {
    bool names_a_grant = false;
    for (const auto& spec : command.binding.args) {
      if (kPathKeys.contains(spec.key) && !kUngranted.contains({command.name, spec.key})) {
        EXPECT_NE(spec.grant, Grant::none) << command.name << " takes " << spec.key << " without a grant";
      }
      names_a_grant = names_a_grant || spec.grant != Grant::none;
    }
    if (names_a_grant) guarded.push_back(&command);
  }
  ASSERT_GE(guarded.size(), 40u);

  // Called with a folder the user never chose (though it holds a data folder and a repository),
  // each is refused with the one sentence, and nothing in the folder changes, is shown or trashed.
  testing::IsolatedGitConfig git_config;
  testing::CommandEnvFixture fx;
  TempDir never_chosen, chosen;
  make_universe(never_chosen.path());
  make_universe(chosen.path());
  const auto before = state_of(never_chosen.path());
  for (const auto* command : guarded) {
    auto reply = fx.call(command->name, arguments_for(*command, never_chosen.path()));
    EXPECT_EQ(reply ? reply->dump() : reply.error(), commands::kNotGranted) << command->name;
  }
  EXPECT_EQ(state_of(never_chosen.path()), before);
  EXPECT_TRUE(fx.opener.revealed.empty());
  EXPECT_TRUE(fx.opener.opened_urls.empty());
  EXPECT_TRUE(fx.trash.trashed.empty());
  EXPECT_TRUE(fx.dialogs.asked.empty());
  EXPECT_FALSE(fx.scope.allows(never_chosen.path() / "maps/world.png"));

  // The same calls inside a folder the user chose get past the grant.
  fx.dialogs.paths.push_back(chosen.path());
  ASSERT_TRUE(fx.call("open_vault_dialog", Json::object()));
  for (const auto* command : guarded) {
    auto reply = fx.call(command->name, arguments_for(*command, chosen.path()));
    EXPECT_NE(reply ? reply->dump() : reply.error(), commands::kNotGranted) << command->name;
  }
}

}  // namespace
}  // namespace vorne
