// Universe commands under attack: links switched while saves run, saves killed midway, special
// files named like notes, hostile relative paths and names, and absolute paths outside the
// universes the user opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/beneath.hpp"
#include "base/files.hpp"
#include "commands/granted_paths.hpp"
#include "commands/path_rules.hpp"
#include "commands/vault_files.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

// Every entry below `folder`, links not followed.
std::vector<std::string> entries_below(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    found.push_back(it->path().lexically_relative(folder).string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> leftover_temporaries(const fs::path& folder) {
  std::vector<std::string> left;
  for (const auto& name : entries_below(folder)) {
    if (name.find(".vorne-") != std::string::npos) left.push_back(name);
  }
  return left;
}

// A link inside the universe flips between a folder inside and a folder outside while writes go
// through it: whatever a write judged, it must never land outside.
TEST(LinkRace, WritesThroughAFlippingLinkNeverLandOutside) {
  UniverseFixture fx;
  fs::create_directories(fx.vault / "inside");
  write_text(fx.outside / "victim.md", "untouched\n");
  fs::create_symlink(fx.vault / "inside", fx.vault / "flip");
  const auto before = entries_below(fx.outside);

  std::atomic<bool> stop = false;
  std::atomic<int> flips = 0;
  std::thread flipper([&] {
    const auto link = fx.vault / "flip";
    const auto staged = fx.vault / ".flip-next";
    for (bool out = false; !stop; out = !out) {
      std::error_code ec;
      fs::remove(staged, ec);
      fs::create_symlink(out ? fx.outside : fx.vault / "inside", staged, ec);
      ::rename(staged.c_str(), link.c_str());  // swapped in one step
      ++flips;
    }
  });
  // Counted in rounds and flips, not in time: a busy machine races as many writes, only slower. It
  // goes on until a write has landed inside, so the last check below has something to see.
  const auto landed_inside = [&] { return fs::exists(fx.vault / "inside/victim.md"); };
  int writes = 0;
  while ((writes < 200 || flips < 200 || !landed_inside()) && writes < 100'000) {
    (void)fx.call("save_file", {{"path", fx.at("flip/victim.md")}, {"content", "overwritten\n"}});
    (void)fx.call("save_file", {{"path", fx.at("flip/new/deep.md")}, {"content", "created\n"}});
    (void)fx.call("create_folder", {{"vaultPath", fx.vault_text()}, {"relativePath", "flip/made"}});
    (void)fx.call("save_universe_text_file", {{"universePath", fx.vault_text()},
                                              {"relativePath", "flip/story.json"},
                                              {"content", "{}\n"},
                                              {"expectedModifiedMs", nullptr}});
    (void)fx.call("save_universe_text_files",
                  {{"universePath", fx.vault_text()},
                   {"files", {{{"relativePath", "flip/events/one.json"}, {"content", "{}\n"}},
                              {{"relativePath", "flip/victim.md"}, {"content", "overwritten\n"}}}}});
    (void)fx.call("save_binary_file",
                  {{"vaultPath", fx.vault_text()}, {"relativePath", "flip/image.png"}, {"base64Content", "AAEC"}});
    (void)fx.call("create_entity", {{"vaultPath", fx.vault_text()},
                                    {"universePath", ""},
                                    {"folderPath", "flip"},
                                    {"entityType", "concept"},
                                    {"name", "Race " + std::to_string(writes)}});
    ++writes;
  }
  stop = true;
  flipper.join();

  EXPECT_EQ(entries_below(fx.outside), before);
  EXPECT_EQ(read_text(fx.outside / "victim.md"), "untouched\n");
  // The writes did land, inside, whenever the link pointed there.
  EXPECT_EQ(read_text(fx.vault / "inside/victim.md"), "overwritten\n");
}

// Links inside the universe keep working, absolute or relative, as long as they lead inside.
TEST(LinksInside, AreFollowedWhileTheyStayInside) {
  UniverseFixture fx;
  fs::create_directories(fx.vault / "real/images");
  fs::create_symlink(fx.vault / "real", fx.vault / "absolute");
  fs::create_symlink("real/images", fx.vault / "relative");
  fs::create_symlink(fx.outside, fx.vault / "away");
  for (std::string folder : {"absolute/images", "relative"}) {
    auto saved = fx.call("save_binary_file",
                         {{"vaultPath", fx.vault_text()}, {"relativePath", folder + "/a.png"}, {"base64Content", "AAEC"}});
    EXPECT_TRUE(saved) << folder << ": " << saved.error();
  }
  EXPECT_TRUE(fs::exists(fx.vault / "real/images/a.png"));
  auto made = fx.call("create_folder", {{"vaultPath", fx.vault_text()}, {"relativePath", "absolute/new/deeper"}});
  EXPECT_TRUE(made) << made.error();
  EXPECT_TRUE(fs::is_directory(fx.vault / "real/new/deeper"));
  auto out = fx.call("create_folder", {{"vaultPath", fx.vault_text()}, {"relativePath", "away/new"}});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), "Resolved path is outside the vault.");
  EXPECT_EQ(entries_below(fx.outside), std::vector<std::string>{});
}

// A save killed at any moment leaves either the old or the new file; the file is built unnamed,
// and a hidden name left by a kill in the instant before the rename goes with the next save.
TEST(KilledSave, LeavesNoTemporaryFileBehind) {
  testing::TempDir folder;
  const auto note = folder.path() / "Note.md";
  write_text(note, "old\n");
  const std::string big(4 << 20, 'x');
  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    if (child == 0) {
      for (;;) (void)base::write_file_atomic(note, big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto text = read_text(note);
    EXPECT_TRUE(text == "old\n" || text == big) << "a torn file of " << text.size() << " bytes";
    ASSERT_TRUE(base::write_file_atomic(note, "old\n"));
    ASSERT_EQ(leftover_temporaries(folder.path()), std::vector<std::string>{}) << "round " << round;
  }
}

TEST(SafeWriter, TemporaryFilesAreCloseOnExecAndFailuresLeaveNothing) {
  testing::TempDir folder;
  base::UniqueFd dir(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int flags = -1;
  auto written = base::replace_in_folder(dir.get(), "a.md", std::nullopt, [&](int fd) -> Result<void> {
    flags = ::fcntl(fd, F_GETFD);
    return base::write_all(fd, "text");
  });
  ASSERT_TRUE(written) << written.error();
  EXPECT_TRUE(flags & FD_CLOEXEC);
  auto failed = base::replace_in_folder(dir.get(), "a.md", std::nullopt, [](int fd) -> Result<void> {
    (void)base::write_all(fd, "half");
    return fail("disk full");
  });
  EXPECT_EQ(failed.error(), "disk full");
  EXPECT_EQ(read_text(folder.path() / "a.md"), "text");
  EXPECT_EQ(entries_below(folder.path()), std::vector<std::string>{"a.md"});
}

// The umask is never touched after start-up: files other threads create meanwhile keep it.
TEST(SafeWriter, SavesNeverOpenTheUmaskToOtherThreads) {
  testing::TempDir folder;
  const mode_t mask = ::umask(022);
  std::atomic<bool> stop = false;
  std::thread saver([&] {
    while (!stop) (void)base::write_file_atomic(folder.path() / "saved.md", "x");
  });
  int loose = 0;
  for (int i = 0; i < 3000; ++i) {
    const auto path = folder.path() / ("other-" + std::to_string(i % 8));
    base::UniqueFd fd(::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666));
    struct stat info {};
    if (fd && ::fstat(fd.get(), &info) == 0 && (info.st_mode & 0002)) ++loose;
    ::unlink(path.c_str());
  }
  stop = true;
  saver.join();
  ::umask(mask);
  EXPECT_EQ(loose, 0);
}

// A pipe named like a note would block a reader for ever; every walk passes it by.
TEST(SpecialFiles, APipeNamedLikeANoteNeitherHangsNorShows) {
  UniverseFixture fx;
  write_text(fx.vault / "real.md", "# Real\n");
  ASSERT_EQ(::mkfifo((fx.vault / "pipe.md").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((fx.vault / "pipe.png").c_str(), 0644), 0);
  std::string verdict = testing::in_child_process([&]() -> std::string {
    ::alarm(20);  // a hang ends the child, and the verdict says so
    auto snapshot = fx.call("index_vault", {{"path", fx.vault_text()}});
    if (!snapshot) return snapshot.error();
    if ((*snapshot)["files"].size() != 1 || (*snapshot)["files"][0]["relativePath"] != "real.md") {
      return "listed: " + (*snapshot)["files"].dump();
    }
    if (!(*snapshot)["errors"].empty()) return "errors: " + (*snapshot)["errors"].dump();
    auto base64 = fx.call("read_file_base64", {{"vaultPath", fx.vault_text()}, {"relativePath", "pipe.md"}});
    if (base64) return "a pipe was read";
    auto read = fx.call("read_file", {{"path", fx.at("pipe.md")}});
    if (read) return "a pipe was read by path";
    auto copy = fx.call("duplicate_path", {{"vaultPath", fx.vault_text()}, {"relativePath", "pipe.md"}});
    if (copy) return "a pipe was copied";
    return "";
  });
  EXPECT_EQ(verdict, "");
}

TEST(HostilePaths, TheUniverseItselfIsNeverTrashedRenamedMovedOrDuplicated) {
  for (std::string relative : {".", "./", "./.", " . ", "", "  "}) {
    UniverseFixture fx;
    write_text(fx.vault / "keep.md", "keep\n");
    auto trashed = fx.call("trash_path", {{"vaultPath", fx.vault_text()}, {"relativePath", relative}, {"requireEmpty", false}});
    if (relative == " . ") {
      EXPECT_FALSE(trashed) << "the name \" . \" does not exist";
    } else {
      ASSERT_FALSE(trashed) << "'" << relative << "'";
      EXPECT_EQ(trashed.error(), "Cannot move the vault root to Trash.");
    }
    EXPECT_TRUE(fx.trash.trashed.empty());
    if (relative.find('.') == std::string::npos) continue;
    auto renamed = fx.call("rename_path", {{"vaultPath", fx.vault_text()}, {"relativePath", relative}, {"newName", "Gone"}});
    auto moved =
        fx.call("move_path", {{"vaultPath", fx.vault_text()}, {"fromRelativePath", relative}, {"toFolderRelativePath", ""}});
    auto duplicated = fx.call("duplicate_path", {{"vaultPath", fx.vault_text()}, {"relativePath", relative}});
    EXPECT_FALSE(renamed);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(duplicated);
    EXPECT_EQ(entries_below(fx.vault), std::vector<std::string>{"keep.md"});
    EXPECT_EQ(entries_below(fx.vault.parent_path() / fx.vault.filename()), std::vector<std::string>{"keep.md"});
  }
}

TEST(HostilePaths, ANulByteIsRefusedNeverCut) {
  UniverseFixture fx;
  const std::string with_nul("nul.bin\0.md", 11);
  auto folder = fx.call("create_folder", {{"vaultPath", fx.vault_text()}, {"relativePath", with_nul}});
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Path must be a safe relative path inside the vault.");
  auto binary = fx.call("save_binary_file", {{"vaultPath", fx.vault_text()}, {"relativePath", with_nul}, {"base64Content", "AA=="}});
  EXPECT_FALSE(binary);
  write_text(fx.vault / "a.md", "a\n");
  auto renamed = fx.call("rename_path", {{"vaultPath", fx.vault_text()}, {"relativePath", "a.md"}, {"newName", with_nul}});
  ASSERT_FALSE(renamed);
  EXPECT_EQ(renamed.error(), "Name must be a non-empty path segment without slashes, dots, or traversal.");
  auto saved = fx.call("save_file", {{"path", fx.at(with_nul)}, {"content", "x"}});
  EXPECT_FALSE(saved);
  EXPECT_EQ(entries_below(fx.vault), std::vector<std::string>{"a.md"});
}

// Absolute paths from the page reach only the universes opened in this run.
TEST(GrantedFolders, SaveAndReadStayInsideOpenedUniverses) {
  UniverseFixture fx;
  write_text(fx.outside / ".profile", "export PATH\n");
  write_text(fx.vault / "note.md", "# Note\n");
  fs::create_symlink(fx.outside, fx.vault / "out");
  const std::string refusal(commands::kNotGranted);
  for (const auto& path : {fx.outside / ".profile", fx.vault / "out/.profile", fx.vault / "../" / fx.outside.filename() / ".profile",
                           fs::path("relative/note.md")}) {
    auto saved = fx.call("save_file", {{"path", path.string()}, {"content", "rm -rf ~\n"}});
    ASSERT_FALSE(saved) << path;
    EXPECT_EQ(saved.error(), refusal) << path;
    auto read = fx.call("read_file", {{"path", path.string()}});
    ASSERT_FALSE(read) << path;
    EXPECT_EQ(read.error(), refusal) << path;
  }
  EXPECT_EQ(read_text(fx.outside / ".profile"), "export PATH\n");
  auto read = fx.call("read_file", {{"path", fx.at("note.md")}});
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ((*read)["content"], "# Note\n");

  // A folder the user picks is granted; a folder the page merely names is not, not even one that
  // holds a data folder.
  testing::TempDir picked, plain, universe;
  fs::create_directories(universe.path() / ".orvanel");
  fx.dialogs.paths.push_back(picked.path());
  ASSERT_TRUE(fx.call("open_vault_dialog", Json::object()));
  for (const auto& named : {plain.path(), universe.path()}) {
    EXPECT_EQ(fx.call("index_vault", {{"path", named.string()}}).error(), refusal) << named;
    EXPECT_EQ(fx.call("save_file", {{"path", (named / "a.md").string()}, {"content", "a"}}).error(), refusal) << named;
  }
  EXPECT_TRUE(fx.call("save_file", {{"path", (picked.path() / "a.md").string()}, {"content", "a"}}));
}

}  // namespace
}  // namespace vorne
