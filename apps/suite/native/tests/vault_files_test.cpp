/*
 * Checks how file contents get in and out of the vault: text saves with a conflict check, and
 * binary reads and writes as Base64 with a size limit. The commands run through the fixture on
 * real files, and the tests compare the reply, the bytes on disk and what is left in the folder. A
 * save conflict is a successful reply with ok false, while unusable input or a failed write is a
 * command error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/base64.hpp"
#include "commands/file_io.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

// Ten mebibytes, 10 * 1024 * 1024, counted in decoded bytes and not in Base64 characters. A file
// of exactly this size is still accepted.
constexpr size_t kLimit = 10'485'760;

// A null expected time asks for no conflict check, as for a new file.
Json save_args(const std::string& path, const std::string& content, Json expected = nullptr) {
  return {{"path", path}, {"content", content}, {"expectedModifiedMs", expected}};
}

using testing::time_of;

// Both command names must behave alike. The command is part of the path, so the second round also
// has to create its folders.
TEST(SaveFile, WritesNewFilesWithTheirFoldersAndAnswersTheWriteResult) {
  UniverseFixture fx;
  for (std::string command : {"save_file", "hm_save_file"}) {
    const auto path = fx.vault / command / "deep/Note.md";
    auto reply = fx.call(command, save_args(path.string(), "# Note\n"));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->dump(), Json({{"ok", true}, {"path", path.string()}, {"modifiedMs", time_of(path)}, {"message", nullptr}})
                                 .dump());
    EXPECT_EQ(read_text(path), "# Note\n");
  }
}

TEST(SaveFile, RefusesToOverwriteAChangeMadeElsewhere) {
  UniverseFixture fx;
  const auto path = fx.vault / "Atlas.md";
  write_text(path, "on disk");
  const auto on_disk = time_of(path);

  // One millisecond of difference is enough to refuse. The reply carries the time found on disk,
  // not the one the caller sent.
  auto stale = fx.call("save_file", save_args(path.string(), "mine", on_disk - 1));
  ASSERT_TRUE(stale) << stale.error();
  EXPECT_EQ(stale->dump(), Json({{"ok", false},
                                 {"path", path.string()},
                                 {"modifiedMs", on_disk},
                                 {"message", "File changed externally. Reload before saving."}})
                               .dump());
  EXPECT_EQ(read_text(path), "on disk");

  // The refused attempt must not have touched the file, or its time would no longer match here.
  auto current = fx.call("save_file", save_args(path.string(), "mine", on_disk));
  ASSERT_TRUE(current) << current.error();
  EXPECT_TRUE((*current)["ok"]);
  EXPECT_EQ(read_text(path), "mine");

  // A file deleted meanwhile has no time to compare: it is written anew.
  fs::remove(path);
  auto gone = fx.call("save_file", save_args(path.string(), "again", on_disk));
  ASSERT_TRUE(gone) << gone.error();
  EXPECT_TRUE((*gone)["ok"]);
  EXPECT_EQ(read_text(path), "again");
}

TEST(SaveFile, RefusesFoldersAndIncompleteCalls) {
  UniverseFixture fx;
  auto folder = fx.call("save_file", save_args(fx.vault_text(), "x"));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Cannot write file content to a directory.");

  auto no_content = fx.call("save_file", {{"path", fx.at("a.md")}});
  ASSERT_FALSE(no_content);
  EXPECT_EQ(no_content.error(), "command save_file missing required key content");
  // The time has to be a whole number; 1.5 is rejected as an argument and not rounded.
  auto fractional = fx.call("save_file", save_args(fx.at("a.md"), "x", 1.5));
  ASSERT_FALSE(fractional);
  EXPECT_TRUE(fractional.error().starts_with("invalid args `expectedModifiedMs` for command `save_file`: "));
  EXPECT_FALSE(fs::exists(fx.vault / "a.md"));
}

// Saving through a link must change the file it points to. Renaming a temporary over the link's
// own path would turn the link into a regular file and leave real.md old.
TEST(SaveFile, ReplacesTheFileAtomicallyKeepingModeAndLinks) {
  UniverseFixture fx;
  const auto real = fx.vault / "real.md";
  write_text(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("real.md", fx.vault / "link.md");

  auto reply = fx.call("save_file", save_args(fx.at("link.md"), "new"));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_TRUE(fs::is_symlink(fx.vault / "link.md")) << "the link stays a link";
  EXPECT_EQ(read_text(real), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask, fs::perms(0640));
  // The two entries are real.md and link.md.
  EXPECT_EQ(std::distance(fs::directory_iterator(fx.vault), fs::directory_iterator()), 2) << "no temporary left";
}

TEST(SaveFile, AFailedWriteLeavesTheOldFileWhole) {
  UniverseFixture fx;
  const auto path = fx.vault / "Atlas.md";
  const std::string old_text(100, 'o');
  // Written before the limit applies; its 100 bytes would fit anyway, whereas the 4096 of the new
  // text exceed 1024.
  write_text(path, old_text);
  // The callback reports through a string, empty when all went as expected, and the expectation is
  // made outside, after the limited section.
  std::string verdict = testing::with_file_size_limit(1024, [&]() -> std::string {
    auto reply = fx.call("save_file", save_args(path.string(), std::string(4096, 'n')));
    if (reply) return "reported success: " + reply->dump();
    return reply.error() == "File too large" ? "" : "unexpected error: " + reply.error();
  });
  EXPECT_EQ(verdict, "");
  EXPECT_EQ(read_text(path), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(fx.vault), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(ReadFileBase64, AnswersStandardBase64UpToTenMebibytes) {
  UniverseFixture fx;
  // The explicit length of 6 keeps the nul and the byte after it. Six bytes are two full groups of
  // three, so the expected text has eight characters and no padding.
  write_text(fx.vault / "img/pixel.png", std::string("\x89PNG\0\xff", 6));
  write_text(fx.vault / "img/limit.png", std::string(kLimit, 'a'));
  write_text(fx.vault / "img/over.png", std::string(kLimit + 1, 'a'));
  auto call = [&](const std::string& relative) {
    return fx.call("read_file_base64", {{"vaultPath", fx.vault_text()}, {"relativePath", relative}});
  };

  auto pixel = call("img/pixel.png");
  ASSERT_TRUE(pixel) << pixel.error();
  EXPECT_EQ(*pixel, "iVBORwD/");
  auto limit = call("./img/limit.png");
  ASSERT_TRUE(limit) << limit.error();
  // 10,485,760 bytes make 3,495,254 groups of three, the last one padded, and four characters for
  // each give 13,981,016.
  EXPECT_EQ(limit->get<std::string>().size(), 13'981'016u);

  struct Case {
    std::string relative;
    std::string error;
  };
  for (const auto& c : std::vector<Case>{{"img/over.png", "File is too large to preview (limit 10 MB)."},
                                         {"img", "Path is not a file."},
                                         {"img/missing.png", "No such file or directory"}}) {
    auto reply = call(c.relative);
    ASSERT_FALSE(reply) << c.relative;
    EXPECT_EQ(reply.error(), c.error);
  }
}

// There is no expected time among the arguments, so an existing file is overwritten whatever its
// age. Decoding accepts neither the URL alphabet nor missing or misplaced padding.
TEST(SaveBinaryFile, DecodesStrictlyAndReplacesWithoutACheck) {
  UniverseFixture fx;
  write_text(fx.vault / "img/old.png", "old bytes");
  auto call = [&](const std::string& relative, const std::string& content) {
    return fx.call("save_binary_file",
                   {{"vaultPath", fx.vault_text()}, {"relativePath", relative}, {"base64Content", content}});
  };

  auto replaced = call("img/old.png", "iVBORwD/");
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(read_text(fx.vault / "img/old.png"), std::string("\x89PNG\0\xff", 6));
  EXPECT_EQ((*replaced)["path"], fx.at("img/old.png"));
  EXPECT_EQ((*replaced)["modifiedMs"], time_of(fx.vault / "img/old.png"));

  // Exactly the limit must pass, and missing folders are created on the way.
  auto created = call("new/folder/a.png", base64::encode(std::string(kLimit, 'z')));
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(fs::file_size(fx.vault / "new/folder/a.png"), kLimit);

  struct Case {
    std::string relative, content, error;
  };
  // The long text has 13,985,108 characters, 4,092 more than the limit can need. It consists of
  // invalid characters, so getting the size error proves the order of the checks. The empty path
  // names the vault folder itself and is refused like any other directory.
  for (const auto& c : std::vector<Case>{
           {"b.png", base64::encode(std::string(kLimit + 1, 'z')), "File is too large (limit 10 MB)."},
           // Too long to fit the limit: refused on its length, before any decoding.
           {"b.png", std::string(kLimit / 3 * 4 + 4096, '!'), "File is too large (limit 10 MB)."},
           {"b.png", "abc", "Invalid base64 content: length 3 is not a multiple of 4"},
           {"b.png", "ab-_", "Invalid base64 content: invalid character at offset 2"},
           {"b.png", "a=bc", "Invalid base64 content: invalid character at offset 1"},
           {"img", "aGk=", "Cannot write file content to a directory."},
           {"", "aGk=", "Cannot write file content to a directory."},
       }) {
    auto reply = call(c.relative, c.content);
    ASSERT_FALSE(reply) << c.error;
    EXPECT_EQ(reply.error(), c.error);
  }
  // Five of the cases aim at b.png, and none may leave even a partial file behind.
  EXPECT_FALSE(fs::exists(fx.vault / "b.png"));
}

}  // namespace
}  // namespace vorne
