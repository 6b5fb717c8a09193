// Which folders and files the page may work in: those the user chose in a dialog (in this run or an
// earlier one) and the universes the application made; a path merely named by the page is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_env_fixture.hpp"
#include "commands/granted_paths.hpp"
#include "config/chosen_folders.hpp"
#include "test_files.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::CommandEnvFixture;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// One run of the host: its own grants, and the chosen-folders record in `config`.
struct HostRun : CommandEnvFixture {
  explicit HostRun(const fs::path& record) : chosen(record) { env.chosen_folders = &chosen; }
  config::ChosenFolders chosen;

  bridge::Reply save(const fs::path& file) {
    return call("save_file", {{"path", file.string()}, {"content", "typed"}, {"expectedModifiedMs", nullptr}});
  }
};

TEST(ChosenFolders, AFolderPickedInAnEarlierRunIsGrantedInTheNextAndANeverPickedOneIsNot) {
  TempDir config, plain, never_picked;
  write_text(plain.path() / "Kela.md", "# Kela\n");
  write_text(plain.path() / "maps/world.png", "png");
  write_text(never_picked.path() / "Notes.md", "# Notes\n");
  const auto record = config.path() / ".chosen-folders.json";
  {
    HostRun first(record);
    first.dialogs.paths.push_back(plain.path());
    ASSERT_TRUE(first.call("open_vault_dialog", Json::object()));
  }
  HostRun second(record);
  auto saved = second.save(plain.path() / "Kela.md");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_TRUE((*saved)["ok"]);
  // Its images are served once the page reopens it as a universe.
  EXPECT_FALSE(second.scope.allows(plain.path() / "maps/world.png"));
  ASSERT_TRUE(second.call("index_vault", {{"path", plain.path().string()}}));
  EXPECT_TRUE(second.scope.allows(plain.path() / "maps/world.png"));

  // A folder the user never chose is neither read nor written, in notes or story form.
  for (const char* command : {"index_vault", "read_universe_folder"}) {
    EXPECT_EQ(second.call(command, {{"path", never_picked.path().string()}}).error(), commands::kNotGranted);
  }
  EXPECT_EQ(second.save(never_picked.path() / "Notes.md").error(), commands::kNotGranted);
  EXPECT_EQ(read_text(never_picked.path() / "Notes.md"), "# Notes\n");
}

TEST(GrantedFolders, AMissingFolderIsJudgedByWhereItWouldBe) {
  HostRun run({});
  TempDir chosen, other;
  run.dialogs.paths.push_back(chosen.path());
  ASSERT_TRUE(run.call("open_vault_dialog", Json::object()));
  // Inside a granted folder the command says what is wrong; elsewhere nothing is created.
  const auto inside = chosen.path() / "gone";
  EXPECT_EQ(run.call("index_vault", {{"path", inside.string()}}).error(),
            "Vault path does not exist: " + inside.string());
  for (const auto& outside :
       {other.path() / "new", other.path() / "new/deeper", chosen.path() / "../" / other.path().filename() / "new"}) {
    EXPECT_EQ(run.call("vcs_init", {{"path", outside.string()}}).error(), commands::kNotGranted) << outside;
  }
  EXPECT_TRUE(fs::is_empty(other.path()));
  // A chosen universe deleted since is still reported as gone, not as refused.
  const auto record = chosen.path() / "record.json";
  TempDir doomed;
  const auto doomed_path = doomed.path();
  {
    HostRun earlier(record);
    earlier.dialogs.paths.push_back(doomed_path);
    ASSERT_TRUE(earlier.call("open_vault_dialog", Json::object()));
  }
  fs::remove_all(doomed_path);
  HostRun later(record);
  EXPECT_EQ(later.call("index_vault", {{"path", doomed_path.string()}}).error(),
            "Vault path does not exist: " + doomed_path.string());
}

TEST(GrantedFiles, AProjectFileIsReadAndSavedOnlyWhenChosenOrInsideAGrantedFolder) {
  TempDir config, documents;
  const auto record = config.path() / ".chosen-folders.json";
  const auto opened = documents.path() / "opened.brindlewick.json";
  const auto saved_as = documents.path() / "saved.brindlewick.json";
  const auto sibling = documents.path() / "sibling.brindlewick.json";
  write_text(opened, "{\"v\":1}");
  write_text(sibling, "{\"v\":0}");
  const auto save = [](HostRun& run, const fs::path& file) {
    return run.call("save_project_file", {{"path", file.string()}, {"content", "{}"}, {"expectedModifiedMs", nullptr}});
  };
  {
    HostRun first(record);
    // Before any choice every project file is refused.
    EXPECT_EQ(first.call("read_project_file", {{"path", opened.string()}}).error(), commands::kNotGranted);
    EXPECT_EQ(save(first, opened).error(), commands::kNotGranted);
    first.dialogs.paths = {opened, saved_as};
    ASSERT_TRUE(first.call("open_project_dialog", Json::object()));
    auto written = first.call("save_project_as_dialog", {{"content", "{\"v\":2}"}, {"defaultName", "saved"}});
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE((*written)["ok"]);
    for (const auto& file : {opened, saved_as}) {
      ASSERT_TRUE(first.call("read_project_file", {{"path", file.string()}})) << file;
      auto again = save(first, file);
      ASSERT_TRUE(again) << again.error();
      EXPECT_TRUE((*again)["ok"]) << file;
    }
    // Only the very file: not its neighbour, and not its folder.
    EXPECT_EQ(save(first, sibling).error(), commands::kNotGranted);
    EXPECT_EQ(first.call("save_file", {{"path", sibling.string()}, {"content", "x"}}).error(), commands::kNotGranted);
  }
  HostRun second(record);
  ASSERT_TRUE(second.call("read_project_file", {{"path", saved_as.string()}}));
  EXPECT_TRUE(save(second, opened));
  // The chosen name now leads elsewhere: that file was never chosen.
  fs::remove(opened);
  fs::create_symlink(sibling, opened);
  EXPECT_EQ(save(second, opened).error(), commands::kNotGranted);
  EXPECT_EQ(read_text(sibling), "{\"v\":0}");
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
  EXPECT_EQ(run.call("index_vault", {{"path", (home.path() / "link").string()}}).error(), commands::kNotGranted);
  EXPECT_EQ(run.save(home.path() / "link" / "a.md").error(), commands::kNotGranted);

  for (const std::string damaged : {"", "{", "[]", R"({"folders": "x"})", R"({"folders": [1, "relative"]})"}) {
    write_text(record, damaged);
    config::ChosenFolders chosen(record);
    EXPECT_FALSE(chosen.contains(home.path() / "Realm")) << damaged;
    chosen.remember(other.path());
    EXPECT_TRUE(config::ChosenFolders(record).contains(other.path())) << damaged;
  }
}

}  // namespace
}  // namespace vorne
