// Which folders the page may work in: those the user chose (in this run or an earlier one) and the
// universes it opened; a folder merely named by the page is read, never granted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_env_fixture.hpp"
#include "commands/granted_paths.hpp"
#include "config/chosen_folders.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::CommandEnvFixture;
using testing::TempDir;

// One run of the host: its own grants, and the chosen-folders record in `config`.
struct HostRun : CommandEnvFixture {
  explicit HostRun(const fs::path& record) : chosen(record) { env.chosen_folders = &chosen; }
  config::ChosenFolders chosen;

  bridge::Reply save(const fs::path& file) {
    return call("save_file", {{"path", file.string()}, {"content", "typed"}, {"expectedModifiedMs", nullptr}});
  }
};

void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(ChosenFolders, APlainFolderPickedInAnEarlierRunIsGrantedWhenReopenedFromTheRecents) {
  TempDir config, plain, never_picked;
  write_text(plain.path() / "Kela.md", "# Kela\n");
  write_text(never_picked.path() / "Notes.md", "# Notes\n");
  const auto record = config.path() / ".chosen-folders.json";
  {
    HostRun first(record);
    first.dialogs.paths.push_back(plain.path());
    ASSERT_TRUE(first.call("open_vault_dialog", Json::object()));
    ASSERT_TRUE(first.save(plain.path() / "Kela.md"));
  }
  HostRun second(record);
  // Before the page reopens it, nothing of the earlier run is granted.
  EXPECT_EQ(second.save(plain.path() / "Kela.md").error(), commands::kNotGranted);
  ASSERT_TRUE(second.call("index_vault", {{"path", plain.path().string()}}));
  auto saved = second.save(plain.path() / "Kela.md");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_TRUE((*saved)["ok"]);

  // A plain folder the user never chose is read but not granted, in either notes or story form.
  ASSERT_TRUE(second.call("index_vault", {{"path", never_picked.path().string()}}));
  ASSERT_TRUE(second.call("read_universe_folder", {{"path", never_picked.path().string()}}));
  EXPECT_EQ(second.save(never_picked.path() / "Notes.md").error(), commands::kNotGranted);
  EXPECT_EQ(second
                .call("save_universe_text_file", {{"universePath", never_picked.path().string()},
                                                  {"relativePath", "a.json"},
                                                  {"content", "{}"},
                                                  {"expectedModifiedMs", nullptr}})
                .error(),
            commands::kNotGranted);
}

TEST(ChosenFolders, ARecordIsKeptByCanonicalPathAndADamagedOneRemembersNothing) {
  TempDir config, home, other;
  const auto record = config.path() / ".chosen-folders.json";
  fs::create_directories(home.path() / "Realm");
  fs::create_symlink(home.path() / "Realm", home.path() / "link");
  {
    config::ChosenFolders chosen(record);
    chosen.remember(fs::canonical(home.path() / "link"));
  }
  config::ChosenFolders reread(record);
  EXPECT_TRUE(reread.contains(home.path() / "Realm"));
  // The link now names another folder: that one was never chosen.
  fs::remove(home.path() / "link");
  fs::create_symlink(other.path(), home.path() / "link");
  HostRun run(record);
  ASSERT_TRUE(run.call("index_vault", {{"path", (home.path() / "link").string()}}));
  EXPECT_EQ(run.save(home.path() / "link" / "a.md").error(), commands::kNotGranted);

  for (const std::string damaged : {"", "{", "[]", R"({"folders": "x"})", R"({"folders": [1, "relative"]})"}) {
    write_text(record, damaged);
    config::ChosenFolders chosen(record);
    EXPECT_FALSE(chosen.contains(home.path() / "Realm")) << damaged;
    chosen.remember(other.path());
    EXPECT_TRUE(config::ChosenFolders(record).contains(other.path())) << damaged;
  }
}

TEST(GrantedFolders, CommandsNamingAUniverseFolderRefuseOneNotOpenedInThisRun) {
  HostRun run({});
  TempDir opened, outside;
  fs::create_directories(opened.path() / ".orvanel");
  write_text(opened.path() / "Kela.md", "# Kela\n");
  write_text(outside.path() / "Kela.md", "# Kela\n");
  ASSERT_TRUE(run.call("index_vault", {{"path", opened.path().string()}}));

  const auto cases = [](const std::string& folder) -> std::vector<std::pair<std::string, Json>> {
    return {
        {"read_file_base64", {{"vaultPath", folder}, {"relativePath", "Kela.md"}}},
        {"save_binary_file", {{"vaultPath", folder}, {"relativePath", "a.png"}, {"base64Content", "AA=="}}},
        {"create_folder", {{"vaultPath", folder}, {"relativePath", "Places"}}},
        {"rename_path", {{"vaultPath", folder}, {"relativePath", "Kela.md"}, {"newName", "Kela.md"}}},
        {"move_path", {{"vaultPath", folder}, {"fromRelativePath", "Kela.md"}, {"toFolderRelativePath", ""}}},
        {"duplicate_path", {{"vaultPath", folder}, {"relativePath", "Kela.md"}, {"targetName", nullptr}}},
        {"trash_path", {{"vaultPath", folder}, {"relativePath", "Missing.md"}, {"requireEmpty", false}}},
        {"reveal_vault", {{"vaultPath", folder}}},
        {"reveal_path", {{"path", folder + "/Kela.md"}}},
        {"create_universe", {{"vaultPath", folder}, {"name", "New"}}},
        {"create_entity",
         {{"vaultPath", folder}, {"universePath", ""}, {"folderPath", ""}, {"entityType", "concept"}, {"name", "X"}}},
        {"save_template",
         {{"vaultPath", folder}, {"entityType", "concept"}, {"content", "x"}, {"expectedModifiedMs", nullptr}}},
        {"read_explorer_icons", {{"vaultPath", folder}}},
        {"save_explorer_icons", {{"vaultPath", folder}, {"content", "{}"}}},
        {"list_theme_files", {{"vaultPath", folder}}},
        {"save_universe_text_file",
         {{"universePath", folder}, {"relativePath", "a.json"}, {"content", "{}"}, {"expectedModifiedMs", nullptr}}},
        {"save_universe_text_files",
         {{"universePath", folder}, {"files", {{{"relativePath", "a.json"}, {"content", "{}"}}}}}},
        {"reveal_universe", {{"path", folder}}},
        {"index_canon_assets", {{"universePath", folder}}},
    };
  };
  for (const auto& [name, args] : cases(outside.path().string())) {
    auto reply = run.call(name, args);
    EXPECT_EQ(reply ? reply->dump() : reply.error(), commands::kNotGranted) << name;
  }
  EXPECT_TRUE(fs::is_regular_file(outside.path() / "Kela.md"));
  EXPECT_FALSE(fs::exists(outside.path() / "Places"));
  EXPECT_FALSE(fs::exists(outside.path() / "New"));
  for (const auto& [name, args] : cases(opened.path().string())) {
    auto reply = run.call(name, args);
    EXPECT_NE(reply ? reply->dump() : reply.error(), commands::kNotGranted) << name;
  }
}

}  // namespace
}  // namespace vorne
