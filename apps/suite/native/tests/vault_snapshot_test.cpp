/*
 * Builds small universes on disk, indexes them through the command and compares the files, folders
 * and errors of the reply; a last test reads one file alone. Trouble with a single entry, such as
 * bad text, a link cycle or denied access, is expected in the error list of a successful reply,
 * while a missing root or one that is no folder fails the call. The order of the files is part of
 * what is checked. Errors are sorted before a comparison of several, so their order is left open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

// Keeps the order of the reply, so comparing the result with a list checks the order as well as
// the contents.
std::vector<std::string> relative_paths(const Json& list) {
  std::vector<std::string> paths;
  for (const auto& item : list) paths.push_back(item["relativePath"].get<std::string>());
  return paths;
}

bool by_relative_path(const Json& a, const Json& b) {
  return a["relativePath"].get<std::string>() < b["relativePath"].get<std::string>();
}

// The result points into the snapshot and is valid only while that lives unchanged. It is null
// when no file has that path.
const Json* file_named(const Json& snapshot, std::string_view relative) {
  for (const auto& file : snapshot["files"]) {
    if (file["relativePath"] == relative) return &file;
  }
  return nullptr;
}

TEST(IndexVault, ListsNotesDataFilesImagesAndFoldersInByteOrder) {
  UniverseFixture fx;
  write_text(fx.vault / "Zeta.md", "# Zeta");
  write_text(fx.vault / "atlas/Map.PNG", "not really a png");
  write_text(fx.vault / "atlas/Regions.MD", "# Regions");
  write_text(fx.vault / "atlas/b.json", "{}");
  write_text(fx.vault / "atlas/c.yaml", "a: 1");
  write_text(fx.vault / "atlas/skip.yml", "a: 1");
  write_text(fx.vault / "atlas/skip.txt", "text");
  write_text(fx.vault / "atlas/README", "no extension");
  // Entries that start with a dot are left out, with exceptions: the data folder .orvanel is
  // walked, dot folders below it are kept, and .brindlewick is kept under stories while .other
  // beside it is not.
  write_text(fx.vault / ".git/config", "[core]");
  write_text(fx.vault / ".hidden.md", "hidden");
  write_text(fx.vault / ".orvanel/.halvenmoor/settings.json", "{}");
  write_text(fx.vault / ".orvanel/.secret/x.md", "kept below the data folder");
  write_text(fx.vault / "stories/.brindlewick/story.json", "{}");
  write_text(fx.vault / "stories/.other/x.md", "hidden");
  fs::create_directories(fx.vault / "empty");

  auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  const Json& snapshot = *reply;
  EXPECT_EQ(snapshot["rootPath"], fx.vault_text());
  // Byte order puts "." before capitals and capitals before small letters, hence "Zeta.md" before
  // "atlas" and "Regions.MD" before "b.json". Extensions match in either case, but .yml, .txt and
  // names without an extension are not listed.
  EXPECT_EQ(relative_paths(snapshot["files"]),
            (std::vector<std::string>{".orvanel/.halvenmoor/settings.json", ".orvanel/.secret/x.md", "Zeta.md",
                                      "atlas/Map.PNG", "atlas/Regions.MD", "atlas/b.json", "atlas/c.yaml",
                                      "stories/.brindlewick/story.json"}));
  // A folder is listed even when it holds no file, as "empty" shows; skipped dot folders do not
  // appear.
  EXPECT_EQ(snapshot["directories"],
            Json({".orvanel", ".orvanel/.halvenmoor", ".orvanel/.secret", "atlas", "empty", "stories",
                  "stories/.brindlewick"}));
  EXPECT_EQ(snapshot["errors"], Json::array());

  const Json& note = *file_named(snapshot, "Zeta.md");
  // Comparing the dumped text makes the order of the keys count. The time cannot be known
  // beforehand, so it is copied from the reply and checked on its own below.
  EXPECT_EQ(note.dump(), Json({{"relativePath", "Zeta.md"},
                               {"absolutePath", fx.at("Zeta.md")},
                               {"content", "# Zeta"},
                               {"binary", false},
                               {"modifiedMs", note["modifiedMs"]}})
                             .dump());
  // Read as milliseconds since 1970, the bound falls in September 2020. The same moment given in
  // seconds would be a thousand times smaller and fail.
  EXPECT_GT(note["modifiedMs"].get<std::uint64_t>(), 1'600'000'000'000u);
  const Json& image = *file_named(snapshot, "atlas/Map.PNG");
  // An image is listed without its bytes: the content stays empty and the flag tells that this is
  // not an empty text file.
  EXPECT_EQ(image["content"], "");
  EXPECT_EQ(image["binary"], true);
  EXPECT_TRUE(image["modifiedMs"].is_number());
  // The keys of the whole reply keep their declaration order.
  std::vector<std::string> keys;
  for (const auto& [key, value] : snapshot.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"rootPath", "files", "directories", "errors"}));
}

TEST(IndexVault, UnreadableTextIsReportedAndTheWalkGoesOn) {
  UniverseFixture fx;
  write_text(fx.vault / "good.md", "ok");
  // In UTF-8 the byte E9 opens a sequence of three bytes, so text that ends there is invalid. A
  // NUL is valid UTF-8, which is why the JSON file below is listed and not reported.
  write_text(fx.vault / "notes/latin1.md", "caf\xe9");
  write_text(fx.vault / "notes/nul.json", std::string("{\"a\":\"\0\"}", 10));
  // The two dangling links end differently: the note has to be read and becomes an error, while
  // the image is listed with a null time.
  fs::create_symlink(fx.vault / "gone.md", fx.vault / "notes/dangling.md");
  fs::create_symlink(fx.vault / "gone.png", fx.vault / "notes/dangling.png");

  auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(relative_paths((*reply)["files"]),
            (std::vector<std::string>{"good.md", "notes/dangling.png", "notes/nul.json"}));
  auto errors = (*reply)["errors"];
  std::sort(errors.begin(), errors.end(), by_relative_path);
  EXPECT_EQ(errors, Json({{{"relativePath", "notes/dangling.md"}, {"message", "No such file or directory"}},
                          {{"relativePath", "notes/latin1.md"}, {"message", "File is not valid UTF-8 text."}}}));
  EXPECT_TRUE((*file_named(*reply, "notes/dangling.png"))["modifiedMs"].is_null());
}

// A large universe is read by several threads: every file once, each with its own text, and
// the failures of every share reported.
TEST(IndexVault, ALargeUniverseReadsEveryFileOnceWithItsOwnText) {
  UniverseFixture fx;
  std::vector<std::string> expected;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "region-" + std::to_string(i % 7) + "/note-" + std::to_string(i) + ".md";
    // Holds for i = 250, 750 and 1250, which gives the three errors expected at the end and leaves
    // 1497 readable files.
    if (i % 500 == 250) {
      write_text(fx.vault / name, "caf\xe9");  // not UTF-8: one failure in several shares
      continue;
    }
    write_text(fx.vault / name, "# Note " + std::to_string(i) + "\n");
    expected.push_back(name);
  }
  // Byte order is not number order: in region-0, "note-14.md" comes before "note-7.md".
  std::ranges::sort(expected);

  auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(relative_paths((*reply)["files"]), expected);
  for (const auto& file : (*reply)["files"]) {
    const auto name = file["relativePath"].get<std::string>();
    // Cuts the number out of the name; the 8 is "note-" with 5 characters plus ".md" with 3. For
    // "region-5/note-12.md" the match is at 9, so 19 - 9 - 8 = 2 characters are taken from
    // position 14: "12".
    const auto number = name.substr(name.find("note-") + 5, name.size() - name.find("note-") - 8);
    EXPECT_EQ(file["content"], "# Note " + number + "\n") << name;
  }
  EXPECT_EQ((*reply)["errors"].size(), 3u);
}

TEST(IndexVault, NamesThatAreNotUtf8AreReplacedNotDropped) {
  UniverseFixture fx;
  // The byte FF never occurs in UTF-8. The reply carries U+FFFD in its place, the three bytes EF
  // BF BD.
  write_text(fx.vault / "bad\xff.md", "text");
  auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(relative_paths((*reply)["files"]), std::vector<std::string>{"bad\xef\xbf\xbd.md"});
}

TEST(IndexVault, FollowsFolderLinksButReportsACycleOnce) {
  UniverseFixture fx;
  write_text(fx.vault / "world/a.md", "a");
  fs::create_symlink(fx.vault / "world", fx.vault / "world/again");  // leads back up the descent
  write_text(fx.vault / "library/b.md", "b");
  fs::create_symlink(fx.vault / "library", fx.vault / "shared");  // an ordinary folder link

  auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  // The note in library appears under both names, because a link to a folder that is not above it
  // is no cycle. The link back to world is listed as a folder and reported, but not entered again.
  EXPECT_EQ(relative_paths((*reply)["files"]), (std::vector<std::string>{"library/b.md", "shared/b.md", "world/a.md"}));
  EXPECT_EQ((*reply)["directories"], Json({"library", "shared", "world", "world/again"}));
  EXPECT_EQ((*reply)["errors"],
            Json({{{"relativePath", "world/again"}, {"message", "Too many levels of symbolic links"}}}));
}

TEST(IndexVault, TheRootMustBeAnExistingFolder) {
  UniverseFixture fx;
  write_text(fx.vault / "file.md", "x");
  auto missing = fx.call("index_vault", {{"path", fx.at("nowhere")}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Vault path does not exist: " + fx.at("nowhere"));
  auto file = fx.call("hm_index_vault", {{"path", fx.at("file.md")}});
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), "Vault path is not a directory: " + fx.at("file.md"));
}

TEST(IndexVault, UnlistableFoldersAndUnreadableFilesAreErrors) {
  UniverseFixture fx;
  write_text(fx.vault / "open.md", "x");
  write_text(fx.vault / "locked/inside.md", "x");
  write_text(fx.vault / "private.md", "x");
  ::chmod((fx.vault / "locked").c_str(), 0);
  ::chmod((fx.vault / "private.md").c_str(), 0);
  // Mode 0 does not stop root, so the call has to run as an ordinary user for the denial to occur.
  // The lambda reports by its returned text, where empty means success, and the assertion is made
  // outside it.
  std::string verdict = testing::as_unprivileged_user([&]() -> std::string {
    auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
    if (!reply) return reply.error();
    auto errors = (*reply)["errors"];
    std::sort(errors.begin(), errors.end(), by_relative_path);
    Json expected = {{{"relativePath", "locked"}, {"message", "Permission denied"}},
                     {{"relativePath", "private.md"}, {"message", "Permission denied"}}};
    if (errors != expected) return "errors: " + errors.dump();
    if (relative_paths((*reply)["files"]) != std::vector<std::string>{"open.md"}) return "files: " + reply->dump();
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(ReadFile, AnswersTheFileByItsNameAlone) {
  testing::OpenedUniverseFixture fx;
  write_text(fx.vault / "notes/Atlas.md", "# Atlas");
  auto reply = fx.call("read_file", {{"path", fx.at("notes/Atlas.md")}});
  ASSERT_TRUE(reply) << reply.error();
  // The command is given a full path and no root, so the relative path is the bare file name,
  // without "notes/".
  EXPECT_EQ((*reply)["relativePath"], "Atlas.md");
  EXPECT_EQ((*reply)["absolutePath"], fx.at("notes/Atlas.md"));
  EXPECT_EQ((*reply)["content"], "# Atlas");
  EXPECT_EQ((*reply)["binary"], false);
  EXPECT_TRUE((*reply)["modifiedMs"].is_number());
  auto missing = fx.call("read_file", {{"path", fx.at("missing.md")}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
}

}  // namespace
}  // namespace vorne
