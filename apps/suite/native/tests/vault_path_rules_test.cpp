/*
 * Tests the path rules at two levels: the rule functions called directly with tables of inputs,
 * then the commands that must apply them. The text rules judge a string by its form, while the
 * confinement rule follows real links between temporary folders. The last two tests send escaping
 * paths through commands and then inspect the disk, because the right message alone would not
 * prove that nothing was written. The refusal texts are shared constants, which holds functions
 * and commands to the same wording.
 */
#include <gtest/gtest.h>

#include "commands/path_rules.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using paths::ensure_inside;
using paths::normalize_relative_path;
using paths::sanitize_segment;
using testing::TempDir;
// The commands work in a universe the user opened in this run.
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

const std::string kUnsafePath = "Path must be a safe relative path inside the vault.";
const std::string kUnsafeName = "Name must be a non-empty path segment without slashes, dots, or traversal.";
const std::string kOutside = "Resolved path is outside the vault.";

TEST(RelativePathRule, AcceptsSafePathsAndRefusesEscapes) {
  struct Case {
    std::string text;
    std::optional<std::string> normal;  // nullopt: refused
  };
  // Blank text is accepted and becomes the empty path. A parent step is refused wherever it leads:
  // "notes/.." would stay inside, yet it is turned down like "..". The NUL row passes its length,
  // 7 + 1 + 3 = 11, because a string built from the bare literal would end at the NUL and test
  // "nul.bin" instead.
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {"\t\n", ""},
      {"notes/a.md", "notes/a.md"},
      {"./notes/a.md", "notes/a.md"},
      {"notes/./a.md", "notes/a.md"},
      {" a.md ", " a.md "},  // text around the path keeps its spaces
      {"notes/", "notes"},
      {"a..b.md", "a..b.md"},  // two dots inside a name are not a parent reference
      {"..", std::nullopt},
      {"notes/../../x", std::nullopt},
      {"notes/..", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"notes\\a.md", std::nullopt},
      {"C:/x", std::nullopt},
      {"a:b", std::nullopt},
      {std::string("nul.bin\0.md", 11), std::nullopt},  // a C path would be cut at the NUL
  };
  for (const auto& c : cases) {
    auto normal = normalize_relative_path(c.text);
    if (c.normal) {
      // ASSERT leaves the test before the dereference below can touch a missing value. The
      // streamed error() is evaluated when the assertion fails, which is when there is an error to
      // read.
      ASSERT_TRUE(normal) << "'" << c.text << "': " << normal.error();
      EXPECT_EQ(normal->string(), *c.normal) << c.text;
    } else {
      ASSERT_FALSE(normal) << "'" << c.text << "' was accepted";
      EXPECT_EQ(normal.error(), kUnsafePath);
    }
  }
}

TEST(NameRule, TrimsAndRefusesSlashesDotsAndTraversal) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  // Names are held to a stricter rule than paths: "a..b" is refused here, while the path rule
  // accepts "a..b.md". Trimming comes before the check for a leading dot, so " .hidden" is refused
  // as ".hidden" is. A single dot further in, as in "Atlas.md", is allowed.
  const std::vector<Case> cases = {
      {"Atlas", "Atlas"},         {"  Atlas  ", "Atlas"},   {"Atlas.md", "Atlas.md"},
      {"Maps v2.old", "Maps v2.old"}, {"Ærø", "Ærø"},     {"", std::nullopt},
      {"   ", std::nullopt},      {".hidden", std::nullopt}, {" .hidden", std::nullopt},
      {"a..b", std::nullopt},     {"..", std::nullopt},      {"a/b", std::nullopt},
      {"a\\b", std::nullopt},      {std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& c : cases) {
    auto name = sanitize_segment(c.text);
    if (c.name) {
      ASSERT_TRUE(name) << "'" << c.text << "': " << name.error();
      EXPECT_EQ(*name, *c.name);
    } else {
      ASSERT_FALSE(name) << "'" << c.text << "' was accepted";
      EXPECT_EQ(name.error(), kUnsafeName);
    }
  }
}

TEST(Confinement, JudgesTargetsByWhereTheyLead) {
  TempDir vault_dir, outside_dir;
  const auto vault = vault_dir.path();
  const auto outside = outside_dir.path();
  write_text(vault / "notes/a.md", "a");
  fs::create_symlink(outside, vault / "out-link");
  fs::create_symlink(vault / "notes", vault / "in-link");
  // The target need not exist for a link to be made. Writing through such a link would create the
  // file at its far end, so a missing target must still be judged by where it would lie.
  fs::create_symlink(outside / "missing.md", vault / "dangling-out.md");
  fs::create_symlink(vault / "notes/missing.md", vault / "dangling-in.md");
  fs::create_symlink(vault / "chain-2", vault / "chain-1");  // dangling chain that ends outside
  fs::create_symlink(outside / "new-folder", vault / "chain-2");
  // Comparing the paths as plain text would take this folder for a part of the universe; the
  // comparison has to respect whole path components.
  const fs::path sibling = vault.string() + "-other";  // shares the universe folder's name as a prefix
  fs::create_directories(sibling);
  fs::create_symlink(sibling, vault / "prefix-link");
  // Relative link targets are resolved from the link's own folder, so these two lead to each other
  // and resolving either never ends.
  fs::create_symlink("loop-b", vault / "loop-a");
  fs::create_symlink("loop-a", vault / "loop-b");

  struct Case {
    fs::path target;
    std::optional<std::string> error;
  };
  // A target may be missing, even with several missing folders above it, as long as it would land
  // inside. "new/../../escape.md" goes one level down and two up, which ends one level above the
  // universe. The root itself counts as inside, its parent does not.
  const std::vector<Case> cases = {
      {vault, std::nullopt},
      {vault / "notes/a.md", std::nullopt},
      {vault / "new/deeper/file.md", std::nullopt},
      {vault / "in-link/a.md", std::nullopt},
      {vault / "dangling-in.md", std::nullopt},
      {vault / "out-link", kOutside},
      {vault / "prefix-link/new.md", kOutside},
      {vault / "out-link/new.md", kOutside},
      {vault / "dangling-out.md", kOutside},
      {vault / "chain-1/new.md", kOutside},
      {vault / "new/../../escape.md", kOutside},
      {vault.parent_path(), kOutside},
      {vault / "loop-a", "Could not resolve parent path: Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    auto inside = ensure_inside(vault, c.target);
    if (!c.error) {
      EXPECT_TRUE(inside) << c.target << ": " << inside.error();
    } else {
      ASSERT_FALSE(inside) << c.target << " was accepted";
      EXPECT_EQ(inside.error(), *c.error) << c.target;
    }
  }

  // The root has to exist, unlike the target, and its failure has a message of its own that names
  // the vault path.
  auto missing_root = ensure_inside(vault / "no-such-universe", vault / "no-such-universe/a.md");
  ASSERT_FALSE(missing_root);
  EXPECT_EQ(missing_root.error(), "Could not resolve vault path: No such file or directory");
  // A universe folder reached through a link is compared in its resolved form.
  fs::create_symlink(vault, outside / "vault-link");
  EXPECT_TRUE(ensure_inside(outside / "vault-link", outside / "vault-link/notes/a.md"));
  // The sibling lies beside the temporary folder, not in it, so it is removed here by hand.
  fs::remove_all(sibling);
}

// Writes through a link that leads out of the universe must create nothing outside it.
TEST(Confinement, WritesThroughLinksLeadingOutsideAreRefusedAndCreateNothing) {
  UniverseFixture fx;
  fs::create_symlink(fx.outside / "planted.png", fx.vault / "dangling.png");
  fs::create_symlink(fx.outside, fx.vault / "assets");
  // The link stands in three places: as the file itself, as its parent folder, and above a folder
  // that does not exist yet.
  for (std::string relative : {"dangling.png", "assets/new.png", "assets/deep/new.png"}) {
    auto reply = fx.call("save_binary_file",
                         {{"vaultPath", fx.vault_text()}, {"relativePath", relative}, {"base64Content", "aGk="}});
    ASSERT_FALSE(reply) << relative;
    EXPECT_EQ(reply.error(), kOutside) << relative;
  }
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"create_folder", {{"vaultPath", fx.vault_text()}, {"relativePath", "assets/made"}}},
           {"duplicate_path", {{"vaultPath", fx.vault_text()}, {"relativePath", "dangling.png"}}},
           {"create_entity",
            {{"vaultPath", fx.vault_text()}, {"universePath", ""}, {"folderPath", "assets"},
             {"entityType", "concept"}, {"name", "Escape"}}},
       }) {
    auto reply = fx.call(command, args);
    ASSERT_FALSE(reply) << command;
    EXPECT_EQ(reply.error(), kOutside) << command;
  }
  // The test puts no file of its own in the outside folder, so one entry here would mean that a
  // refused command had still written.
  EXPECT_TRUE(fs::is_empty(fx.outside));
}

TEST(Confinement, RelativePathArgumentsAreCheckedBeforeAnythingIsTouched) {
  UniverseFixture fx;
  write_text(fx.outside / "secret.md", "secret");
  // Climbs out of the universe and enters the outside folder by its name. With the two folders
  // side by side this reaches a real file, so a command that skipped the check would have
  // something to read, rename or trash.
  const std::string escape = "../" + fx.outside.filename().string() + "/secret.md";
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"read_file_base64", {{"vaultPath", fx.vault_text()}, {"relativePath", escape}}},
           {"save_binary_file", {{"vaultPath", fx.vault_text()}, {"relativePath", escape}, {"base64Content", ""}}},
           {"create_folder", {{"vaultPath", fx.vault_text()}, {"relativePath", "/tmp/x"}}},
           {"rename_path", {{"vaultPath", fx.vault_text()}, {"relativePath", escape}, {"newName", "x.md"}}},
           {"move_path",
            {{"vaultPath", fx.vault_text()}, {"fromRelativePath", escape}, {"toFolderRelativePath", ""}}},
           {"duplicate_path", {{"vaultPath", fx.vault_text()}, {"relativePath", escape}}},
           {"trash_path", {{"vaultPath", fx.vault_text()}, {"relativePath", escape}, {"requireEmpty", false}}},
       }) {
    auto reply = fx.call(command, args);
    ASSERT_FALSE(reply) << command;
    EXPECT_EQ(reply.error(), kUnsafePath) << command;
  }
  // Unchanged text under the old name rules out an overwrite, a rename and a move; the empty trash
  // record rules out a deletion by that way.
  EXPECT_EQ(testing::read_text(fx.outside / "secret.md"), "secret");
  EXPECT_TRUE(fx.trash.trashed.empty());
}

}  // namespace
}  // namespace vorne
