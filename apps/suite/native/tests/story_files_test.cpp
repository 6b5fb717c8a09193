/*
 * Drives the commands that read, save, export and reveal story files, mostly by name with JSON
 * arguments through a fixture holding a temporary vault, an outside folder, queued dialog answers
 * and the asset scope. Tests put files or links on disk, call a command, then check the reply and
 * what the disk holds afterwards. Two kinds of failure are kept apart throughout: a command error,
 * where the reply itself is false, and a refusal, where the command succeeds and answers `ok:
 * false` with a message. Dialog answers must be queued before the call that uses them, one per
 * dialog shown, with an empty optional for a cancel.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include <fmt/format.h>

#include "base/beneath.hpp"
#include "commands/file_io.hpp"
#include "commands/story_files.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
// The commands work in a universe the user opened in this run.
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

using testing::time_of;

// Keeps the order of the reply, so comparing the result with a literal list checks the sorting as
// well as the choice of files.
std::vector<std::string> relative_paths(const Json& snapshot) {
  std::vector<std::string> paths;
  for (const auto& file : snapshot["files"]) paths.push_back(file["relativePath"]);
  return paths;
}

// Leaving out `expected` sends a JSON null, which means there is no earlier time to compare and an
// existing file may be replaced. `createOnly` is not among the keys; tests that need it add it to
// the returned object.
Json save_args(const fs::path& universe, const std::string& relative, const std::string& content,
               Json expected = nullptr) {
  return {{"universePath", universe.string()},
          {"relativePath", relative},
          {"content", content},
          {"expectedModifiedMs", expected}};
}

// Each name in the list probes one rule. Extensions match by exact case, so `Readme.MD` and
// `x.VESKET` are left out while `Kela.md` and `x.vesket` are read. A bare `.md` has no extension,
// yet `.a.md` does. Dot folders are skipped at any depth, except `.orvanel` and the `.brindlewick`
// inside it.
TEST(ReadUniverseFolder, ReadsStoryFilesAndTheStoryDataFoldersOnly) {
  UniverseFixture fx;
  for (const char* file : {".orvanel/universe.json", ".orvanel/properties.json", ".orvanel/.halvenmoor/settings.json",
                           ".orvanel/.tessarium/settings.json", ".orvanel/.brindlewick/manifest.json",
                           ".orvanel/.brindlewick/stories/s1/story.json", ".orvanel/changes/c1.json",
                           ".orvanel/assets-old/note.md", "people/Kela.md", "people/Readme.MD", "people/a.png",
                           "x.VESKET", "x.vesket", "b.txt", "config.yml", ".a.md", ".md", "notes/.drafts/x.md",
                           ".git/config.json", ".orvanel/.brindlewick/.git/HEAD.json"}) {
    write_text(fx.vault / file, "text of " + std::string(file));
  }
  // The byte 0xff can't occur in UTF-8. One such file must not fail the whole read: it is missing
  // from `files` and shows up in `errors` instead.
  write_text(fx.vault / "people/broken.md", "\xff\xfe not text");

  auto reply = fx.call("read_universe_folder", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ((*reply)["rootPath"], fx.vault_text());
  EXPECT_EQ(relative_paths(*reply),
            (std::vector<std::string>{".a.md", ".orvanel/.brindlewick/manifest.json",
                                      ".orvanel/.brindlewick/stories/s1/story.json", ".orvanel/assets-old/note.md",
                                      ".orvanel/changes/c1.json", ".orvanel/properties.json",
                                      ".orvanel/universe.json", "config.yml", "people/Kela.md", "x.vesket"}));
  // Folders are listed for themselves, not because a file in them was read: `notes` appears
  // although all it holds is a skipped hidden folder.
  EXPECT_EQ((*reply)["directories"],
            Json({".orvanel", ".orvanel/.brindlewick", ".orvanel/.brindlewick/stories",
                  ".orvanel/.brindlewick/stories/s1", ".orvanel/assets-old", ".orvanel/changes", "notes", "people"}));
  EXPECT_EQ((*reply)["errors"],
            Json::array({{{"relativePath", "people/broken.md"}, {"message", "File is not valid UTF-8 text."}}}));

  // Index 8 is the place of `people/Kela.md` in the sorted list above, so adding a file name that
  // sorts before it shifts this number. Comparing dumps is stricter than comparing values, as a
  // time written as 5.0 would equal 5 but not read the same.
  const auto& kela = (*reply)["files"][8];
  EXPECT_EQ(kela.dump(), Json({{"relativePath", "people/Kela.md"},
                               {"absolutePath", fx.at("people/Kela.md")},
                               {"content", "text of people/Kela.md"},
                               {"modifiedMs", time_of(fx.vault / "people/Kela.md")}})
                             .dump());
}

// Large universes are read by several threads in batches: the reply must be the one a single reader
// writes, in path order, with texts that need escaping intact and unreadable files in order.
TEST(ReadUniverseFolder, ALargeUniverseReadsTheSameAsOneFileAtATime) {
  UniverseFixture fx;
  // The texts cover quotes, backslashes, control characters, two- to four-byte UTF-8 and an
  // embedded NUL. The last one passes its length, 3 + 1 + 6 = 10 bytes, because building the
  // string from the literal alone would stop at the NUL.
  const std::vector<std::string> texts = {"plain", "quote \" back\\slash\ttab\nline\r\x01\x7f",
                                          "caf\u00e9 \u2014 \U0001F600 \u4e2d", "", std::string("nul\0inside", 10)};
  std::vector<std::pair<std::string, std::string>> expected;  // relative path, text
  std::vector<std::string> broken;
  for (int i = 0; i < 900; ++i) {
    // Spreading the files over seven folders makes creation order differ from path order: file 7
    // lands in `region 0` right after file 0, ahead of file 1 in `region 1`.
    const std::string relative = fmt::format("region {}/n\u00f6te {:03}.md", i % 7, i);
    // Picks files 5, 102, 199 and so on up to 878, ten of the 900, so unreadable files are
    // scattered among the good ones. The byte 0xC3 opens a two-byte character, but a space follows
    // it, which makes the text invalid.
    if (i % 97 == 5) {
      write_text(fx.vault / relative, "\xc3 cut");
      broken.push_back(relative);
      continue;
    }
    // The padding varies the sizes from file to file. File 304, for example, takes the text with
    // the NUL (304 % 5 = 4) and adds 304 % 300 = 4 letters, 14 bytes in all.
    const std::string text = texts[i % texts.size()] + std::string(i % 300, 'x');
    write_text(fx.vault / relative, text);
    expected.emplace_back(relative, text);
  }
  // Pairs compare by their first member, and the paths are unique, so this sorts by path alone.
  std::ranges::sort(expected);
  std::ranges::sort(broken);

  auto reply = fx.call("read_universe_folder", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  const Json& files = (*reply)["files"];
  // Stops the test on a wrong count, since the loop below indexes `files` up to the expected size
  // and must not run past its end.
  ASSERT_EQ(files.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [relative, text] = expected[i];
    ASSERT_EQ(files[i], Json({{"relativePath", relative},
                              {"absolutePath", fx.at(relative)},
                              {"content", text},
                              {"modifiedMs", time_of(fx.vault / relative)}}))
        << i;
  }
  // The errors are compared as a list, not a set: threads may finish in any order, but the reply
  // must still name the broken files in path order.
  Json errors = Json::array();
  for (const auto& relative : broken) errors.push_back({{"relativePath", relative}, {"message", "File is not valid UTF-8 text."}});
  EXPECT_EQ((*reply)["errors"], errors);
}

TEST(ReadUniverseFolder, WalksALinkCycleOnce) {
  UniverseFixture fx;
  write_text(fx.vault / "a/b/note.md", "n");
  // The target is resolved from the folder holding the link, so `../..` from `a/b` is the vault
  // itself, as is `.` for `here`. Following either would start the same walk again without end.
  fs::create_symlink("../..", fx.vault / "a/b/up");
  fs::create_symlink(".", fx.vault / "here");

  auto reply = fx.call("read_universe_folder", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(relative_paths(*reply), std::vector<std::string>{"a/b/note.md"});
  EXPECT_EQ((*reply)["directories"], Json({"a", "a/b", "a/b/up", "here"}));
  // Each link back up the descent is listed as a folder and reported, never entered.
  std::set<std::string> looped;
  for (const auto& error : (*reply)["errors"]) {
    EXPECT_EQ(error["message"], "Too many levels of symbolic links");
    looped.insert(error["relativePath"]);
  }
  EXPECT_EQ(looped, (std::set<std::string>{"a/b/up", "here"}));
  // The set above would hide a link reported twice, so the number of errors is checked separately.
  EXPECT_EQ((*reply)["errors"].size(), 2u);
}

TEST(ReadUniverseFolder, GrantsTheAssetSchemeTheUniverseWithoutItsHiddenFolders) {
  // The qualified name matters: plain `UniverseFixture` is an alias here for the fixture whose
  // universe is already open, and with that one the check that nothing is served yet would fail.
  testing::UniverseFixture fx;  // chosen in an earlier run, not opened yet: nothing is served at first
  fx.chosen.remember(fx.vault);
  write_text(fx.vault / ".orvanel/assets/image/map.png", "png");
  write_text(fx.vault / "maps/world.png", "png");
  write_text(fx.vault / ".git/config", "[remote]");
  write_text(fx.outside / "secret.png", "secret");
  fs::create_symlink(fx.outside / "secret.png", fx.vault / "maps/leak.png");
  // Taken before the read, this shows that the grants checked below come from the command and were
  // not there from the start.
  EXPECT_FALSE(fx.scope.allows(fx.vault / "maps/world.png"));

  ASSERT_TRUE(fx.call("read_universe_folder", {{"path", fx.vault_text()}}));
  EXPECT_TRUE(fx.scope.allows(fx.vault / "maps/world.png"));
  EXPECT_TRUE(fx.scope.allows(fx.vault / ".orvanel/assets/image/map.png"));
  EXPECT_FALSE(fx.scope.allows(fx.vault / ".git/config"));
  EXPECT_FALSE(fx.scope.allows(fx.vault / "maps/leak.png")) << "a link does not carry the grant outside";
  EXPECT_FALSE(fx.scope.allows(fx.outside / "secret.png"));
}

TEST(ReadUniverseFolder, RefusesMissingFoldersAndFilesWithoutGranting) {
  testing::UniverseFixture fx;
  fx.chosen.remember(fx.vault);
  write_text(fx.vault / "file.md", "x");
  const std::string missing = fx.at("missing");
  const std::string file = fx.at("file.md");
  // The same two bad paths go in through both routes, as an argument and as the folder picked in a
  // dialog, and must give the same error text. The lambda hides the difference by queueing the
  // path as a dialog answer for the two dialog commands.
  for (const std::string command : {"read_universe_folder", "open_universe_dialog", "bw_open_universe_dialog"}) {
    auto call = [&](const std::string& path) {
      if (command == "read_universe_folder") return fx.call(command, {{"path", path}});
      fx.dialogs.paths.push_back(path);
      return fx.call(command, Json::object());
    };
    auto gone = call(missing);
    ASSERT_FALSE(gone) << command;
    EXPECT_EQ(gone.error(), "Universe path does not exist: " + missing);
    auto not_folder = call(file);
    ASSERT_FALSE(not_folder) << command;
    EXPECT_EQ(not_folder.error(), "Universe path is not a directory: " + file);
  }
  // The file exists inside a remembered vault, so a grant made before the folder check would show
  // here.
  EXPECT_FALSE(fx.scope.allows(fx.vault / "file.md"));
}

TEST(OpenUniverseDialog, ReadsTheChosenFolderAndAnswersNullOnCancel) {
  UniverseFixture fx;
  write_text(fx.vault / "Kela.md", "k");
  for (const std::string command : {"open_universe_dialog", "bw_open_universe_dialog"}) {
    fx.dialogs.paths.push_back(fx.vault);
    auto chosen = fx.call(command, Json::object());
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ((*chosen)["rootPath"], fx.vault_text());
    EXPECT_EQ(relative_paths(*chosen), std::vector<std::string>{"Kela.md"});

    // An empty answer stands for a cancelled dialog. That is a successful call with a null reply,
    // so the page can tell it from a failure.
    fx.dialogs.paths.push_back(std::nullopt);
    auto cancelled = fx.call(command, Json::object());
    ASSERT_TRUE(cancelled) << cancelled.error();
    EXPECT_TRUE(cancelled->is_null());
  }
  EXPECT_TRUE(fx.scope.allows(fx.vault / "Kela.md"));
}

TEST(SaveUniverseTextFile, WritesInsideTheUniverseAndRefusesStaleWrites) {
  UniverseFixture fx;
  const std::string relative = ".orvanel/.brindlewick/stories/s1/story.json";
  const auto target = fx.vault / relative;

  // The parent folders don't exist yet, so this first save has to create the whole chain down to
  // `s1`. The reply carries the new file's time, which a caller passes back as
  // `expectedModifiedMs` on its next save.
  auto created = fx.call("save_universe_text_file", save_args(fx.vault, relative, "{}\n"));
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(created->dump(),
            Json({{"ok", true}, {"path", target.string()}, {"modifiedMs", time_of(target)}, {"message", nullptr}}).dump());
  EXPECT_EQ(read_text(target), "{}\n");

  const auto on_disk = time_of(target);
  // One millisecond off is enough to refuse. The refusal is an answer, not an error, and it
  // reports the time now on disk instead of the one passed in.
  auto stale = fx.call("save_universe_text_file", save_args(fx.vault, relative, "mine", on_disk - 1));
  ASSERT_TRUE(stale) << stale.error();
  EXPECT_EQ(stale->dump(), Json({{"ok", false},
                                 {"path", target.string()},
                                 {"modifiedMs", on_disk},
                                 {"message", "Universe file changed on disk. Reopen before overwriting."}})
                               .dump());
  EXPECT_EQ(read_text(target), "{}\n");

  // Works with the time taken before the refused save, because a refusal must leave the file
  // untouched, its time included.
  auto current = fx.call("save_universe_text_file", save_args(fx.vault, relative, "mine", on_disk));
  ASSERT_TRUE(current) << current.error();
  EXPECT_TRUE((*current)["ok"]);
  EXPECT_EQ(read_text(target), "mine");

  // Passes a time for a file that isn't there, and a path that starts with a space. The space has
  // to survive as part of the folder name.
  auto fresh = fx.call("save_universe_text_file", save_args(fx.vault, " a/new.json", "new", on_disk));
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_TRUE((*fresh)["ok"]) << "a file that does not exist yet has no time to compare";
  EXPECT_EQ(read_text(fx.vault / " a/new.json"), "new") << "segments are not trimmed";
}

// A create-only write never replaces a file the caller did not read, whatever time it passes.
TEST(SaveUniverseTextFile, CreateOnlyWritesNewFilesAndRefusesExistingOnes) {
  UniverseFixture fx;
  write_text(fx.vault / "Places/Tavern.md", "kept");
  const auto target = fx.vault / "Places/Tavern.md";
  struct Case {
    std::string relative;
    Json expected;
    bool ok;
    std::string on_disk;
  };
  // The second row is the telling one: it passes the right time, with which an ordinary save would
  // go through, yet create-only still refuses. The last row needs two new parent folders, so
  // creating only the file isn't enough.
  for (const auto& c : std::vector<Case>{
           {"Places/Tavern.md", nullptr, false, "kept"},
           {"Places/Tavern.md", Json(time_of(target)), false, "kept"},
           {"Places/Harbor.md", nullptr, true, "new"},
           {"Lore/Old Roads/Milestones.md", nullptr, true, "new"},
       }) {
    auto args = save_args(fx.vault, c.relative, "new", c.expected);
    args["createOnly"] = true;
    auto reply = fx.call("save_universe_text_file", args);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ((*reply)["ok"], c.ok) << c.relative;
    if (!c.ok) {
      EXPECT_EQ((*reply)["message"], "A file already exists at this universe path.");
    }
    EXPECT_EQ(read_text(fx.vault / c.relative), c.on_disk) << c.relative;
  }
  // A dangling link in the name's place is an entry too: its target is not created through it.
  std::filesystem::create_symlink("Gone.md", fx.vault / "Places/Dangling.md");
  auto dangling = save_args(fx.vault, "Places/Dangling.md", "new");
  dangling["createOnly"] = true;
  auto refused = fx.call("save_universe_text_file", dangling);
  ASSERT_TRUE(refused) << refused.error();
  EXPECT_EQ((*refused)["ok"], false);
  EXPECT_FALSE(std::filesystem::exists(fx.vault / "Places/Gone.md"));
  // `exists` follows a link while `is_symlink` looks at the link itself. Together the two checks
  // show that the target was not created and that the link was not replaced by a file.
  EXPECT_TRUE(std::filesystem::is_symlink(fx.vault / "Places/Dangling.md"));

  // With `createOnly` set to false and no expected time, the save overwrites as if the key were
  // absent.
  auto args = save_args(fx.vault, "Places/Tavern.md", "replaced");
  args["createOnly"] = false;
  auto replaced = fx.call("save_universe_text_file", args);
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_TRUE((*replaced)["ok"]);
  EXPECT_EQ(read_text(target), "replaced");
}

// A story save keeps several writes in flight on the worker pool, many of them into folders that do
// not exist yet: each must land whole, whichever thread creates the shared folders first.
TEST(SaveUniverseTextFile, RunsOnWorkersAndConcurrentWritesIntoNewFoldersLandWhole) {
  UniverseFixture fx;
  ASSERT_NE(fx.dispatcher.find("save_universe_text_file"), nullptr);
  EXPECT_EQ(fx.dispatcher.find("save_universe_text_file")->runs, bridge::Runs::on_worker_in_order);

  constexpr int kThreads = 8;
  constexpr int kFilesEach = 25;
  // Names are unique per thread and file, but all 200 files share three folders. Thread 2 with
  // file 4 gives `q1/events/e2-4.json`, so all the threads compete to create the same parents.
  auto relative = [](int thread, int file) {
    return fmt::format(".orvanel/.brindlewick/stories/s/sequences/q{}/events/e{}-{}.json", file % 3, thread, file);
  };
  // Letter and length together identify the writer: thread 2 with file 4 writes 4096 + 62 + 4 =
  // 4162 times `c`. As file numbers stay below 31, no two files have the same length, so a mixed
  // or cut file can't pass for another.
  auto content = [](int thread, int file) { return std::string(4096 + thread * 31 + file, static_cast<char>('a' + thread)); };
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed.
  std::vector<std::string> failures(kThreads);
  {
    // A `jthread` joins when destroyed, so closing this block waits for all the writers. The
    // checks after it rely on that to read `failures` and the files without a race.
    std::vector<std::jthread> writers;
    for (int thread = 0; thread < kThreads; ++thread) {
      // `thread` is captured by value because the loop changes it while earlier writers are still
      // running. The rest is captured by reference and outlives the block.
      writers.emplace_back([&, thread] {
        for (int file = 0; file < kFilesEach; ++file) {
          // Calls the command function directly, without the dispatcher, so the threads run it
          // side by side. A command error and an `ok: false` answer are both collected as
          // failures.
          auto result = commands::save_universe_text_file(fx.vault, relative(thread, file), content(thread, file), std::nullopt);
          if (!result) failures[thread] += result.error() + "\n";
          else if (!result->ok) failures[thread] += result->message.value_or("") + "\n";
        }
      });
    }
  }
  for (int thread = 0; thread < kThreads; ++thread) {
    EXPECT_EQ(failures[thread], "") << thread;
    for (int file = 0; file < kFilesEach; ++file) EXPECT_EQ(read_text(fx.vault / relative(thread, file)), content(thread, file));
  }
}

TEST(SaveUniverseTextFile, RefusesUnsafePathsAndUniverseFoldersThatAreNone) {
  UniverseFixture fx;
  write_text(fx.vault / "file.md", "x");
  const std::string unsafe = "Universe paths must be safe relative paths.";
  const std::string traversal = "Universe paths cannot contain empty or traversal segments.";
  struct Case {
    std::string universe;
    std::string relative;
    std::string error;
  };
  // The first group is refused for its form as a whole: blank, a drive prefix, a backslash, a
  // leading slash or a NUL (the length 8 keeps it in the string). The second is refused for one
  // segment; `a/` counts because the trailing slash leaves an empty last one. The last two have a
  // good relative path and a bad universe.
  for (const auto& c : std::vector<Case>{
           {fx.vault_text(), "  ", unsafe},
           {fx.vault_text(), "C:x", unsafe},
           {fx.vault_text(), "a\\b.json", unsafe},
           {fx.vault_text(), "/etc/x.json", unsafe},
           {fx.vault_text(), std::string("a\0b.json", 8), unsafe},
           {fx.vault_text(), "a//b.json", traversal},
           {fx.vault_text(), "a/./b.json", traversal},
           {fx.vault_text(), "../x.json", traversal},
           {fx.vault_text(), "a/", traversal},
           {fx.at("missing"), "a.json", "Universe path does not exist: " + fx.at("missing")},
           {fx.at("file.md"), "a.json", "Universe path is not a directory: " + fx.at("file.md")},
       }) {
    auto reply = fx.call("save_universe_text_file", save_args(c.universe, c.relative, "x"));
    ASSERT_FALSE(reply) << c.relative;
    EXPECT_EQ(reply.error(), c.error) << c.relative;
  }
  // The one entry is `file.md`. A refused path must not leave even a parent folder such as `a`
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(fx.vault), fs::directory_iterator()), 1);
}

TEST(SaveUniverseTextFile, RefusesLinksThatLeadOutsideTheUniverse) {
  UniverseFixture fx;
  write_text(fx.outside / "target.json", "outside");
  fs::create_symlink(fx.outside, fx.vault / "escape");
  fs::create_symlink(fx.outside / "target.json", fx.vault / "story.json");
  fs::create_symlink(fx.outside / "new.json", fx.vault / "dangling.json");

  // Three ways out of the vault: through a linked folder, onto an existing file, and through a
  // link whose target doesn't exist yet. The last can't be caught by looking for an existing
  // target, and writing through it would create `new.json` outside.
  for (const std::string relative : {"escape/x.json", "story.json", "dangling.json"}) {
    auto reply = fx.call("save_universe_text_file", save_args(fx.vault, relative, "written"));
    ASSERT_FALSE(reply) << relative;
    EXPECT_EQ(reply.error(), "Resolved path is outside the vault.") << relative;
  }
  EXPECT_EQ(read_text(fx.outside / "target.json"), "outside");
  EXPECT_FALSE(fs::exists(fx.outside / "x.json"));
  EXPECT_FALSE(fs::exists(fx.outside / "new.json"));
}

TEST(SaveUniverseTextFile, AWriteThatFailsIsAnAnswerAndLeavesTheOldFileWhole) {
  UniverseFixture fx;
  const auto target = fx.vault / "story.json";
  const std::string old_text(100, 'o');
  write_text(target, old_text);
  // The 4096 new bytes pass the 1024-byte limit, so the write fails after it has begun. The body
  // reports by returning text, with an empty string meaning that all was as expected.
  std::string verdict = testing::with_file_size_limit(1024, [&]() -> std::string {
    auto reply = fx.call("save_universe_text_file", save_args(fx.vault, "story.json", std::string(4096, 'n')));
    if (!reply) return "command error: " + reply.error();
    // `modifiedMs` is the time of the old file, read after the failed save, since that file must
    // still be the one in place.
    const Json expected = {{"ok", false}, {"path", target.string()}, {"modifiedMs", time_of(target)}, {"message", "File too large"}};
    return reply->dump() == expected.dump() ? "" : "unexpected answer: " + reply->dump();
  });
  EXPECT_EQ(verdict, "");
  EXPECT_EQ(read_text(target), old_text);

  // A parent that cannot be created: an answer with the system's text, not a command error.
  auto blocked = fx.call("save_universe_text_file", save_args(fx.vault, "story.json/inner.json", "x"));
  ASSERT_TRUE(blocked) << blocked.error();
  // The time is null here because `story.json` is a file, so nothing can exist at a path below it.
  EXPECT_EQ(blocked->dump(), Json({{"ok", false},
                                   {"path", fx.at("story.json/inner.json")},
                                   {"modifiedMs", nullptr},
                                   {"message", "Not a directory"}})
                                 .dump());
  EXPECT_EQ(std::distance(fs::directory_iterator(fx.vault), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(SaveUniverseTextFile, ChecksTheExpectedTimeBeforeTheCommandRuns) {
  UniverseFixture fx;
  // A fractional time is refused while the arguments are read, so it is a command error and no
  // file appears. Only the start of the message is compared, which leaves the wording of the
  // reason free.
  auto fractional = fx.call("save_universe_text_file", save_args(fx.vault, "a.json", "x", 1.5));
  ASSERT_FALSE(fractional);
  EXPECT_TRUE(fractional.error().starts_with("invalid args `expectedModifiedMs` for command `save_universe_text_file`: "));
  EXPECT_FALSE(fs::exists(fx.vault / "a.json"));

  // A whole number too large for 32 bits must be accepted. It matches no file, which doesn't
  // matter because `a.json` doesn't exist yet.
  auto current = fx.call("save_universe_text_file", save_args(fx.vault, "a.json", "x", 1734400000000ULL));
  ASSERT_TRUE(current) << current.error();
  EXPECT_TRUE((*current)["ok"]);

  auto no_content = fx.call("save_universe_text_file", {{"universePath", fx.vault_text()}, {"relativePath", "b.json"}});
  ASSERT_FALSE(no_content);
  EXPECT_EQ(no_content.error(), "command save_universe_text_file missing required key content");
}

// The files stay in the order given, which the tests depend on: a save that stops partway reports
// how many files came before the stop.
Json files_args(const fs::path& universe, const std::vector<std::pair<std::string, std::string>>& files) {
  Json list = Json::array();
  for (const auto& [relative, content] : files) list.push_back({{"relativePath", relative}, {"content", content}});
  return {{"universePath", universe.string()}, {"files", std::move(list)}};
}

// Dot names are included, so a leftover temporary file makes a comparison fail. It doesn't look
// into subfolders, and returns a set because directory order is unspecified.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(SaveUniverseTextFiles, WritesEveryFileInOrderAcrossGroupsAndFoldersLeavingNoTemporaries) {
  UniverseFixture fx;
  ASSERT_NE(fx.dispatcher.find("save_universe_text_files"), nullptr);
  EXPECT_EQ(fx.dispatcher.find("save_universe_text_files")->runs, bridge::Runs::on_worker_in_order);
  const std::string events = ".orvanel/.brindlewick/stories/s/sequences/q/events";
  write_text(fx.vault / events / "e0.json", "old");
  // Left by a save that was killed between naming its temporary file and renaming it.
  write_text(fx.vault / events / ".e1.json.vorne-abcdefghijkl", "stale");
  std::vector<std::pair<std::string, std::string>> files;
  std::set<std::string> expected_names;
  // Two full groups and a partial one, so the save crosses a group boundary twice whatever the
  // constant is. The `story.json` added after the loop puts a second folder into the last group.
  const int count = static_cast<int>(base::kReplaceFilesAtOnce * 2 + 7);
  for (int i = 0; i < count; ++i) {
    files.emplace_back(fmt::format("{}/e{}.json", events, i), std::string(100 + i, static_cast<char>('a' + i % 26)));
    expected_names.insert(fmt::format("e{}.json", i));
  }
  files.emplace_back(".orvanel/.brindlewick/stories/s/story.json", "story");
  auto reply = fx.call("save_universe_text_files", files_args(fx.vault, files));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(reply->dump(), Json({{"written", count + 1}, {"refusal", nullptr}}).dump());
  for (const auto& [relative, content] : files) EXPECT_EQ(read_text(fx.vault / relative), content) << relative;
  // Shows two things at once: the save left no temporaries of its own, and the stale one beside
  // `e1.json` is gone, as it isn't among the expected names.
  EXPECT_EQ(names_in(fx.vault / events), expected_names);
}

TEST(SaveUniverseTextFiles, ChecksEveryPathAndFileBeforeWritingAny) {
  UniverseFixture fx;
  fs::create_symlink(fx.outside, fx.vault / "escape");
  const std::string traversal = "Universe paths cannot contain empty or traversal segments.";
  struct Case {
    Json args;
    std::string error;
  };
  // In the path cases a good `first.json` comes before the bad entry, so writing while checking
  // would leave it on disk. The last three cases break the shape of `files` itself: a string in
  // place of the list, an entry without `content`, and a number as `content`.
  for (const auto& c : std::vector<Case>{
           {files_args(fx.vault, {{"first.json", "x"}, {"a/../b.json", "x"}}), traversal},
           {files_args(fx.vault, {{"first.json", "x"}, {"C:x.json", "x"}}), "Universe paths must be safe relative paths."},
           {files_args(fx.vault, {{"first.json", "x"}, {"escape/x.json", "x"}}), "Resolved path is outside the vault."},
           {files_args(fx.at("missing"), {{"first.json", "x"}}), "Universe path does not exist: " + fx.at("missing")},
           {{{"universePath", fx.vault_text()}, {"files", "first.json"}},
            "invalid args `files` for command `save_universe_text_files`: invalid type: string \"first.json\", expected a list of files"},
           {{{"universePath", fx.vault_text()}, {"files", {{{"relativePath", "first.json"}}}}},
            "invalid args `files` for command `save_universe_text_files`: missing field `content`"},
           {{{"universePath", fx.vault_text()}, {"files", {{{"relativePath", "first.json"}, {"content", 5}}}}},
            "invalid args `files` for command `save_universe_text_files`: invalid type: integer `5`, expected a string"},
       }) {
    auto reply = fx.call("save_universe_text_files", c.args);
    ASSERT_FALSE(reply) << c.error;
    EXPECT_EQ(reply.error(), c.error);
  }
  EXPECT_FALSE(fs::exists(fx.vault / "first.json"));
  EXPECT_TRUE(fs::is_empty(fx.outside));
}

TEST(SaveUniverseTextFiles, StopsAtTheFirstFailedWriteWithTheFilesBeforeItWrittenAndTheRestAsTheyWere) {
  UniverseFixture fx;
  const std::string old_text(100, 'o');
  write_text(fx.vault / "big.json", old_text);
  write_text(fx.vault / "after.json", old_text);
  // A parent that cannot be created, in a later group than the first.
  std::vector<std::pair<std::string, std::string>> files;
  // These all succeed and fill more than one group, so the blocked file has whole and partial
  // groups of finished work before it.
  for (size_t i = 0; i < base::kReplaceFilesAtOnce + 3; ++i) files.emplace_back(fmt::format("a/f{}.json", i), "new");
  files.emplace_back("big.json/inner.json", "x");
  files.emplace_back("after.json", "new");
  auto blocked = fx.call("save_universe_text_files", files_args(fx.vault, files));
  ASSERT_TRUE(blocked) << blocked.error();
  // `written` counts the files before the refused one, so it is also that file's index in the list
  // sent: with n good files at indexes 0 to n - 1, the refusal is about index n.
  EXPECT_EQ(blocked->dump(), Json({{"written", base::kReplaceFilesAtOnce + 3},
                                   {"refusal",
                                    {{"ok", false},
                                     {"path", fx.at("big.json/inner.json")},
                                     {"modifiedMs", nullptr},
                                     {"message", "Not a directory"}}}})
                                 .dump());
  EXPECT_EQ(read_text(fx.vault / "a/f0.json"), "new");
  EXPECT_EQ(read_text(fx.vault / fmt::format("a/f{}.json", base::kReplaceFilesAtOnce + 2)), "new");
  EXPECT_EQ(read_text(fx.vault / "after.json"), old_text);

  // A write that fails midway: the files before it are in place, it and those after it keep their old text.
  std::string verdict = testing::with_file_size_limit(1024, [&]() -> std::string {
    // The first file fits the limit, the second exceeds it, and the third would fit but must not
    // be tried. Hence `written` is 1 and `after.json` keeps its old text.
    auto reply = fx.call("save_universe_text_files",
                         files_args(fx.vault, {{"b/one.json", "1"}, {"big.json", std::string(4096, 'n')}, {"after.json", "2"}}));
    if (!reply) return "command error: " + reply.error();
    if ((*reply)["written"] != 1) return "unexpected answer: " + reply->dump();
    return (*reply)["refusal"]["message"] == "File too large" ? "" : "unexpected answer: " + reply->dump();
  });
  EXPECT_EQ(verdict, "");
  EXPECT_EQ(read_text(fx.vault / "b/one.json"), "1");
  EXPECT_EQ(read_text(fx.vault / "big.json"), old_text);
  EXPECT_EQ(read_text(fx.vault / "after.json"), old_text);
  EXPECT_EQ(names_in(fx.vault), (std::set<std::string>{"a", "after.json", "b", "big.json"})) << "no temporary left";
}

TEST(ProjectFiles, ReadSaveAndTheirDialogs) {
  UniverseFixture fx;
  const auto project = fx.outside / "tale.brindlewick.json";
  write_text(project, "{\"name\":\"Tale\"}");
  // The user chose it once; from then on the page may read and save it by its path.
  fx.dialogs.paths = {project};
  ASSERT_TRUE(fx.call("open_project_dialog", Json::object()));

  auto read = fx.call("read_project_file", {{"path", project.string()}});
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->dump(), Json({{"path", project.string()}, {"content", "{\"name\":\"Tale\"}"}, {"modifiedMs", time_of(project)}})
                              .dump());
  // Reading a missing file is a command error with the system's own text, since there is no
  // content to answer with.
  auto missing = fx.call("read_project_file", {{"path", fx.at("none.json")}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");

  const auto on_disk = time_of(project);
  for (const std::string command : {"save_project_file", "bw_save_project_file"}) {
    // The time passed is later than the one on disk, and is refused all the same: the times must
    // be equal, not merely no older. Both command names must give the same answer.
    auto stale = fx.call(command, {{"path", project.string()}, {"content", "mine"}, {"expectedModifiedMs", on_disk + 1}});
    ASSERT_TRUE(stale) << stale.error();
    EXPECT_EQ((*stale)["message"], "Project file changed on disk. Save into a universe or reopen before overwriting.");
    EXPECT_EQ((*stale)["modifiedMs"], on_disk);
  }
  EXPECT_EQ(read_text(project), "{\"name\":\"Tale\"}");
  auto saved = fx.call("bw_save_project_file", {{"path", project.string()}, {"content", "v2"}, {"expectedModifiedMs", on_disk}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_TRUE((*saved)["ok"]);
  EXPECT_EQ(read_text(project), "v2");

  // Answers are used in order, so the first dialog returns the project and the second is
  // cancelled. The content read back is the text saved just above.
  fx.dialogs.paths = {project, std::nullopt};
  auto opened = fx.call("open_project_dialog", Json::object());
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ((*opened)["content"], "v2");
  auto cancelled = fx.call("open_project_dialog", Json::object());
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(cancelled->is_null());
}

TEST(SaveDialogs, WriteTheChosenFileAndNothingOnCancel) {
  UniverseFixture fx;
  for (const std::string command : {"export_runtime_dialog", "bw_export_runtime_dialog", "save_project_as_dialog"}) {
    // The folder named after the command doesn't exist yet, so the save has to create it. The
    // chosen name also differs from `defaultName`, which shows that the file goes where the dialog
    // said.
    const auto chosen = fx.outside / command / "out.json";
    fx.dialogs.paths = {chosen, std::nullopt};
    const Json args = {{"content", "exported by " + command}, {"defaultName", "story.json"}};
    auto written = fx.call(command, args);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written->dump(), Json({{"ok", true}, {"path", chosen.string()}, {"modifiedMs", time_of(chosen)}, {"message", nullptr}})
                                   .dump());
    EXPECT_EQ(read_text(chosen), "exported by " + command);

    // Without this, the file from the first call would still be there, and the check after the
    // cancel could not tell whether anything was written.
    fs::remove(chosen);
    auto cancelled = fx.call(command, args);
    ASSERT_TRUE(cancelled) << cancelled.error();
    EXPECT_TRUE(cancelled->is_null());
    EXPECT_FALSE(fs::exists(chosen));

    // Both queued answers are used up by now. The missing key has to be reported as an error even
    // though the dialog has nothing left to return.
    auto no_name = fx.call(command, {{"content", "x"}});
    ASSERT_FALSE(no_name);
    EXPECT_EQ(no_name.error(), "command " + command + " missing required key defaultName");
  }
}

TEST(RevealUniverse, OpensTheFolderInTheFileManager) {
  UniverseFixture fx;
  write_text(fx.vault / "file.md", "x");
  auto shown = fx.call("reveal_universe", {{"path", fx.vault_text()}});
  ASSERT_TRUE(shown) << shown.error();
  EXPECT_EQ(shown->dump(), Json({{"ok", true}, {"path", fx.vault_text()}, {"modifiedMs", nullptr}, {"message", nullptr}}).dump());
  EXPECT_EQ(fx.opener.opened_urls, std::vector<std::string>{"file://" + fx.vault_text()});

  // A missing folder gets the same message as a file here, unlike reading a universe, which says
  // that the path does not exist.
  for (const auto& path : {fx.at("file.md"), fx.at("missing")}) {
    auto refused = fx.call("reveal_universe", {{"path", path}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Universe path is not a directory: " + path);
  }
  // Still the one URL from the successful call, so neither refused path reached the file manager.
  EXPECT_EQ(fx.opener.opened_urls.size(), 1u);
}

TEST(BridgeStatus, AnswersTheConstantStatus) {
  UniverseFixture fx;
  auto status = fx.call("bridge_status", Json::object());
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->dump(), Json({{"ok", true}, {"runtime", "gtkwv"}, {"message", "Orvanel Brindlewick desktop bridge is available."}})
                                .dump());
}

}  // namespace
}  // namespace vorne
