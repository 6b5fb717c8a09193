/*
 * Drives the explorer icon and theme listing commands against a real folder on disk and compares
 * each whole reply as dumped JSON. The icon tests seed or damage one file, then go through read
 * and save, which turn an unexpected command error into a test failure plus a null value. The
 * theme tests use the raw reply, because there a refusal arrives as the reply's error. For icons a
 * refusal is a successful reply whose ok is false. Symbolic links out of the vault are tried at
 * file and at folder level for both.
 */
#include <gtest/gtest.h>

#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
// The commands work in a universe the user opened in this run.
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

const std::string kIcons = ".orvanel/.halvenmoor/explorer-icons.json";
const std::string kOutside = "Resolved path is outside the vault.";

struct Icons : UniverseFixture {
  // A failed call is recorded here and null is returned, so callers can dump the result without
  // touching an error reply.
  Json read() {
    auto reply = call("read_explorer_icons", {{"vaultPath", vault_text()}});
    EXPECT_TRUE(reply) << reply.error();
    return reply ? *reply : Json();
  }
  Json save(const std::string& content) {
    auto reply = call("save_explorer_icons", {{"vaultPath", vault_text()}, {"content", content}});
    EXPECT_TRUE(reply) << reply.error();
    return reply ? *reply : Json();
  }
  bridge::Reply themes() { return call("list_theme_files", {{"vaultPath", vault_text()}}); }
};

const Json kNotFound = {{"ok", false}, {"content", nullptr}, {"message", "Icons file not found"}};

TEST(ExplorerIcons, SavedMapReadsBackWordForWordAndReplacesTheOldFile) {
  Icons fx;
  EXPECT_EQ(fx.read().dump(), kNotFound.dump()) << "no file yet";

  // The line break and indentation are deliberate: a save that parsed the text and wrote it out
  // again would change them.
  const std::string first = "{\n  \"World\": \"star\"\n}";
  EXPECT_EQ(fx.save(first).dump(), Json({{"ok", true}, {"content", nullptr}, {"message", nullptr}}).dump());
  EXPECT_EQ(read_text(fx.vault / kIcons), first) << "written as given, no final newline added";

  const std::string second = "{\n  \"World/Places\": \"map\"\n}";
  fx.save(second);
  EXPECT_EQ(fx.read().dump(), Json({{"ok", true}, {"content", second}, {"message", nullptr}}).dump());
  // Both saves are done by now, so an entry with any other name is something a save left in the
  // folder.
  for (const auto& entry : fs::directory_iterator(fx.vault / ".orvanel/.halvenmoor"))
    EXPECT_EQ(entry.path().filename(), "explorer-icons.json") << "no temporary file left behind";
}

TEST(ExplorerIcons, DamagedFileReadsAsNotFoundAndAFolderInItsPlaceRefusesTheSave) {
  Icons fx;
  // The bytes ff and fe cannot occur in UTF-8, so the file exists but cannot be put into a JSON
  // reply as text.
  write_text(fx.vault / kIcons, std::string("{\"a\": \"\xff\xfe\"}"));
  EXPECT_EQ(fx.read().dump(), kNotFound.dump()) << "text that is not UTF-8";

  // Text that is not JSON is handed over as it is: the page decides it is no
  // map.
  write_text(fx.vault / kIcons, "{not json");
  EXPECT_EQ(fx.read()["content"], "{not json");

  // The file has to go first, since a folder cannot be created under a name that is taken.
  fs::remove(fx.vault / kIcons);
  fs::create_directory(fx.vault / kIcons);
  EXPECT_EQ(fx.read().dump(), kNotFound.dump()) << "a folder where the file belongs";
  Json refused = fx.save("{}");
  EXPECT_EQ(refused["ok"], false);
  EXPECT_TRUE(refused["message"].get<std::string>().starts_with("Could not save icons file: "));
}

TEST(ExplorerIcons, LinksLeadingOutsideAreNeitherReadNorWritten) {
  Icons fx;
  const fs::path secret = fx.outside / "secret.json";
  write_text(secret, "{\"stolen\": \"key\"}");
  // A real data folder leaves the icons file as the one linked part of the path, so the save gets
  // past the folder step and fails with the file message.
  fs::create_directories(fx.vault / ".orvanel/.halvenmoor");
  fs::create_symlink(secret, fx.vault / kIcons);

  EXPECT_EQ(fx.read().dump(), kNotFound.dump());
  EXPECT_EQ(fx.save("{}").dump(),
            Json({{"ok", false}, {"content", nullptr}, {"message", "Could not save icons file: " + kOutside}}).dump());
  EXPECT_EQ(read_text(secret), "{\"stolen\": \"key\"}");

  // The data folder itself linked outside: nothing is created there.
  Icons linked;
  // A second fixture is needed, since the first already has a real folder where this link goes.
  // Here the folder step itself refuses, hence the other message.
  fs::create_directories(linked.vault / ".orvanel");
  fs::create_directory_symlink(linked.outside, linked.vault / ".orvanel/.halvenmoor");
  EXPECT_EQ(
      linked.save("{}").dump(),
      Json({{"ok", false}, {"content", nullptr}, {"message", "Could not create icons directory: " + kOutside}}).dump());
  EXPECT_TRUE(fs::is_empty(linked.outside));
}

TEST(ListThemeFiles, ListsCssAndJsonDirectlyInsideSortedByName) {
  Icons fx;
  auto none = fx.themes();
  ASSERT_TRUE(none) << none.error();
  EXPECT_EQ(none->dump(), "[]") << "no themes folder";

  const fs::path themes = fx.vault / ".orvanel/themes";
  // Files are created in the order b, a, ab, while the listing must come back as a, ab, b.
  write_text(themes / "b.css", "body{}");
  write_text(themes / "a.json", "{}");
  write_text(themes / "ab.css", "p{}");
  // These last three must be left out: the suffix match is case-sensitive, other suffixes do not
  // count, and subfolders are not searched.
  write_text(themes / "LOUD.CSS", "x");
  write_text(themes / "notes.txt", "x");
  write_text(themes / "nested/c.css", "x");

  auto listed = fx.themes();
  ASSERT_TRUE(listed) << listed.error();
  Json expected = Json::array();
  // Spelling out the tuple type once lets the other rows be plain braces. The name is the file
  // name without its suffix, and the kind is the suffix without its dot.
  for (const auto& [name, file, content, kind] :
       {std::tuple{"a", "a.json", "{}", "json"}, {"ab", "ab.css", "p{}", "css"}, {"b", "b.css", "body{}", "css"}})
    expected.push_back({{"name", name},
                        {"relativePath", std::string(".orvanel/themes/") + file},
                        {"absolutePath", (themes / file).string()},
                        {"content", content},
                        {"kind", kind}});
  EXPECT_EQ(listed->dump(), expected.dump());
}

// One bad entry fails the whole listing; it is not skipped with the rest returned. Each case has
// its own fixture because each needs a different themes folder.
TEST(ListThemeFiles, RefusesLinksLeadingOutsideAndUnreadableEntries) {
  Icons fx;
  fs::create_directories(fx.vault / ".orvanel");
  write_text(fx.outside / "dark.css", "body{}");
  fs::create_directory_symlink(fx.outside, fx.vault / ".orvanel/themes");
  auto folder = fx.themes();
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), kOutside);

  Icons file_link;
  const fs::path themes = file_link.vault / ".orvanel/themes";
  fs::create_directories(themes);
  write_text(file_link.outside / "dark.css", "body{}");
  fs::create_symlink(file_link.outside / "dark.css", themes / "dark.css");
  auto linked = file_link.themes();
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error(), kOutside);

  // The folder's name ends in .css, so it is taken for a theme and the attempt to read it brings
  // back the system's error text.
  Icons folder_named_like_a_theme;
  fs::create_directories(folder_named_like_a_theme.vault / ".orvanel/themes/odd.css");
  auto odd = folder_named_like_a_theme.themes();
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error(), "Is a directory");
}

}  // namespace
}  // namespace vorne
