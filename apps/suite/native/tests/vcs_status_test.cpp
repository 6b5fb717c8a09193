#include "commands/vcs_status.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <random>

#include "base/utf8_text.hpp"
#include "commands/vcs_commit.hpp"
#include "vcs_test_support.hpp"

namespace vorne {
namespace {

using testing::git;
using testing::read_text;
using testing::VcsFixture;
using testing::write_text;

using VcsStatus = VcsFixture;

TEST_F(VcsStatus, EveryCommandChecksTheUniverseFolderFirst) {
  auto missing = world.path() / "missing";
  auto file = world.path() / "file.md";
  write_text(file, "x");
  for (const char* command :
       {"vcs_status", "vcs_init", "vcs_fetch", "vcs_pull", "vcs_push", "vcs_conflicts", "vcs_read_config"}) {
    EXPECT_EQ(call_error(command, path_args(missing)), "The universe folder does not exist.") << command;
    EXPECT_EQ(call_error(command, path_args(file)), "The universe path is not a folder.") << command;
  }
  EXPECT_EQ(call_error("vcs_commit", Json{{"path", missing.string()}, {"message", "m"}}),
            "The universe folder does not exist.");
}

TEST_F(VcsStatus, AUniverseWithoutRepositoryIsUninitialized) {
  Json status = call_ok("vcs_status", path_args(universe));
  EXPECT_EQ(status, (Json{{"state", "uninitialized"},
                          {"branch", nullptr},
                          {"remote", nullptr},
                          {"remoteUrl", nullptr},
                          {"ahead", 0},
                          {"behind", 0},
                          {"files", Json::array()},
                          {"conflicts", 0},
                          {"hasRepository", false},
                          {"message", "This universe is not initialized as a Git repository."}}));
  EXPECT_EQ(call_error("vcs_commit", Json{{"path", universe.string()}, {"message", "m"}}),
            "This universe is not initialized as a Git repository.");
}

TEST_F(VcsStatus, InitWritesIgnoreFileSettingsAndAnswersChanges) {
  Json status = call_ok("vcs_init", path_args(universe));
  EXPECT_EQ(status["state"], "changes");
  EXPECT_EQ(status["branch"], "main");
  EXPECT_EQ(status["hasRepository"], true);
  EXPECT_EQ(testing::file_rows(status),
            (std::vector<std::string>{".gitignore:added:unstaged", ".orvanel/version-control.json:added:unstaged"}));
  EXPECT_EQ(read_text(universe / ".gitignore"),
            "# Orvanel Vorne local and generated files\n.DS_Store\nThumbs.db\n*.log\nnode_modules/\ndist/\n.astro/\n"
            "build/\n");
  EXPECT_EQ(read_text(universe / ".orvanel/version-control.json"),
            "{\n  \"version\": 1,\n  \"provider\": \"local-git\",\n  \"remoteUrl\": null,\n"
            "  \"defaultBranch\": \"main\",\n  \"lastSyncAt\": null\n}\n");
  // The witness agrees: a repository on main whose work tree is the universe.
  EXPECT_EQ(git(universe, "symbolic-ref HEAD"), "refs/heads/main");
  EXPECT_EQ(git(universe, "rev-parse --show-toplevel"), universe.string());
  // The ignore file does its work.
  write_text(universe / "debug.log", "noise");
  write_text(universe / "node_modules/x/index.js", "noise");
  EXPECT_EQ(call_ok("vcs_status", path_args(universe))["files"].size(), 2u);
}

TEST_F(VcsStatus, InitKeepsAnExistingRepositoryIgnoreFileAndSettings) {
  init_universe(universe);
  commit(universe, "first");
  std::string head = git(universe, "rev-parse HEAD");
  write_text(universe / ".gitignore", "mine\n");
  write_text(universe / ".orvanel/version-control.json", "{\"version\":1}");
  call_ok("vcs_init", path_args(universe));
  EXPECT_EQ(git(universe, "rev-parse HEAD"), head);
  EXPECT_EQ(read_text(universe / ".gitignore"), "mine\n");
  EXPECT_EQ(read_text(universe / ".orvanel/version-control.json"), "{\"version\":1}");
}

TEST_F(VcsStatus, AUniverseInsideAnotherWorkTreeGetsItsOwnRepository) {
  auto outer = world.path();
  testing::run("git init -q -b main " + testing::quoted(outer));
  EXPECT_EQ(call_error("vcs_status", path_args(universe)), "The Git repository is outside this universe folder.");
  call_ok("vcs_init", path_args(universe));
  EXPECT_EQ(call_ok("vcs_status", path_args(universe))["state"], "changes");
  EXPECT_EQ(git(universe, "rev-parse --show-toplevel"), universe.string());
}

TEST_F(VcsStatus, ABareRepositoryIsRefused) {
  auto bare = make_bare("bare.git");
  EXPECT_EQ(call_error("vcs_status", path_args(bare)), "Bare Git repositories are not supported for universes.");
}

TEST_F(VcsStatus, EveryFileStateIsClassifiedAsTheWitnessSeesIt) {
  init_universe(universe);
  write_text(universe / "kept.md", "kept\n");
  write_text(universe / "edited.md", "one\n");
  write_text(universe / "removed.md", "gone soon\n");
  write_text(universe / "staged-edit.md", "one\n");
  write_text(universe / "typed.md", "a file\n");
  commit(universe, "base");

  write_text(universe / "edited.md", "two\n");       // modified in the work tree
  std::filesystem::remove(universe / "removed.md");  // deleted in the work tree
  write_text(universe / "staged-edit.md", "two\n");
  git(universe, "add staged-edit.md");                  // modified in the index
  write_text(universe / "staged-edit.md", "three\n");   // and again in the work tree
  write_text(universe / "fresh/deep/new.md", "new\n");  // untracked, folder entered
  write_text(universe / "staged-new.md", "new\n");
  git(universe, "add staged-new.md");
  write_text(universe / "staged-new.md", "newer\n");  // new in the index, changed again
  std::filesystem::remove(universe / "typed.md");
  std::filesystem::create_symlink("kept.md", universe / "typed.md");  // only its type changed

  Json status = call_ok("vcs_status", path_args(universe));
  EXPECT_EQ(testing::file_rows(status),
            (std::vector<std::string>{"edited.md:modified:unstaged", "fresh/deep/new.md:added:unstaged",
                                      "removed.md:deleted:unstaged", "staged-edit.md:modified:staged",
                                      "staged-new.md:added:staged", "typed.md:changed:unstaged"}));
  EXPECT_EQ(status["state"], "changes");
  EXPECT_EQ(status["conflicts"], 0);
  // The same paths as the command line reports, once each (a path changed in both index and work
  // tree is one entry), ordered by path.
  std::istringstream porcelain(git(universe, "status --porcelain --untracked-files=all"));
  std::vector<std::string> witness, answered;
  for (std::string line; std::getline(porcelain, line);) witness.push_back(line.substr(3));
  for (const auto& file : status["files"]) answered.push_back(file["path"].get<std::string>());
  EXPECT_TRUE(std::is_sorted(answered.begin(), answered.end()));
  std::sort(witness.begin(), witness.end());
  EXPECT_EQ(answered, witness);
}

TEST_F(VcsStatus, ACleanRepositoryAfterCommitIsClean) {
  init_universe(universe);
  Json status = commit(universe, "first");
  EXPECT_EQ(status["state"], "clean");
  EXPECT_TRUE(status["files"].empty());
  EXPECT_EQ(status["ahead"], 0);
  EXPECT_EQ(status["behind"], 0);
}

TEST_F(VcsStatus, BinaryMeansAZeroByteInARegularFile) {
  init_universe(universe);
  write_text(universe / "gone.bin", std::string("a\0b", 3));
  commit(universe, "base");
  std::filesystem::remove(universe / "gone.bin");
  // As git decides: a zero byte among the first 8,000 makes a file binary, one after them does not.
  const std::map<std::string, size_t> zero_at = {
      {"first.bin", 0}, {"last-of-head.bin", 7999}, {"past-head.bin", 8000}, {"late.bin", 200 * 1024 - 1}};
  for (const auto& [name, at] : zero_at) {
    std::string text(std::max<size_t>(at + 1, 9000), 'x');
    text[at] = '\0';
    write_text(universe / name, text);
  }
  write_text(universe / "plain.md", "text only\n");
  std::filesystem::create_symlink("/dev/zero", universe / "endless-link");
  ::mkfifo((universe / "pipe").c_str(), 0600);  // never opened for reading: it would block

  Json status = call_ok("vcs_status", path_args(universe));
  std::map<std::string, bool> binary;
  for (const auto& file : status["files"]) binary[file["path"]] = file["binary"];
  EXPECT_EQ(binary["gone.bin"], false);
  EXPECT_EQ(binary["first.bin"], true);
  EXPECT_EQ(binary["last-of-head.bin"], true);
  EXPECT_EQ(binary["past-head.bin"], false);
  EXPECT_EQ(binary["late.bin"], false);
  EXPECT_EQ(binary["plain.md"], false);
  EXPECT_EQ(binary.at("endless-link"), false);
  // The witness: git's own numbers show "-" for the files it takes as binary.
  git(universe, "add first.bin last-of-head.bin past-head.bin late.bin plain.md");
  std::istringstream numstat(git(universe, "diff --cached --numstat"));
  for (std::string line; std::getline(numstat, line);) {
    const std::string path = line.substr(line.rfind('\t') + 1);
    EXPECT_EQ(binary.at(path), line.starts_with("-\t-\t")) << path;
  }
}

// The witness's index and work-tree letters read by the same precedence as the status record's
// words ('?' for untracked in the work tree).
std::string witness_row(char x, char y, const std::string& path) {
  std::string word, staged = "unstaged";
  if (x == 'A' || y == '?') {
    word = "added";
    if (x == 'A') staged = "staged";
  } else if (x == 'D' || y == 'D') {
    word = "deleted";
    if (x == 'D') staged = "staged";
  } else if (x == 'M' || y == 'M') {
    word = "modified";
    if (x == 'M') staged = "staged";
  } else {
    word = "changed";
  }
  return text::display_text(path) + ":" + word + ":" + staged;
}

// The command line lists a path deleted from the index and present untracked twice ("D " and
// "??"); the status record pairs the two sides of one path into one entry, so the witness does too.
std::vector<std::string> witness_rows(const std::filesystem::path& universe) {
  auto out = testing::run("git -C " + testing::quoted(universe) +
                          " -c status.renames=false status --porcelain=v1 -z --untracked-files=all");
  std::map<std::string, std::pair<char, char>> sides;
  for (size_t start = 0; start < out.text.size();) {
    size_t end = out.text.find('\0', start);
    if (end == std::string::npos) end = out.text.size();
    std::string entry = out.text.substr(start, end - start);
    start = end + 1;
    if (entry.size() <= 3) continue;
    auto& [x, y] = sides.try_emplace(entry.substr(3), ' ', ' ').first->second;
    if (entry.starts_with("??")) {
      y = '?';
      continue;
    }
    if (entry[0] != ' ') x = entry[0];
    if (entry[1] != ' ') y = entry[1];
  }
  std::vector<std::string> rows;
  for (const auto& [path, letters] : sides) rows.push_back(witness_row(letters.first, letters.second, path));
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(VcsStatus, NamesAreListedAsTheyAreNeverDroppedOrRewritten) {
  init_universe(universe);
  commit(universe, "base");
  write_text(universe / "back\\slash.md", "one\n");       // a valid name here, not a folder
  write_text(universe / "caf\xe9.md", "latin-1 name\n");  // not UTF-8
  Json status = call_ok("vcs_status", path_args(universe));
  EXPECT_EQ(testing::file_rows(status),
            (std::vector<std::string>{"back\\slash.md:added:unstaged", "caf\xef\xbf\xbd.md:added:unstaged"}));
  EXPECT_EQ(status["state"], "changes");
}

// Random edits, deletions, stagings and commits over awkward names; after every step the status
// lists exactly what the command line lists, with the same words.
TEST_F(VcsStatus, AgreesWithTheCommandLineOverRandomSteps) {
  init_universe(universe);
  commit(universe, "base");
  const std::vector<std::string> names = {"a.md",        "notes/b.md", "back\\slash.md", "caf\xe9.md",
                                          "dir\\x/c.md", "sp ace.md",  ".orvanel/s.json"};
  std::mt19937 random(20261217);
  auto pick = [&] { return names[random() % names.size()]; };
  for (int step = 0; step < 80; ++step) {
    const std::string name = pick();
    const auto file = universe / name;
    switch (random() % 6) {
      case 0:
      case 1:
        write_text(file, "text " + std::to_string(random() % 3) + "\n");
        break;
      case 2:
        std::filesystem::remove(file);
        break;
      case 3:
        testing::run("git -C " + testing::quoted(universe) + " add -A -- " + testing::quoted(name));
        break;
      case 4:
        testing::run("git -C " + testing::quoted(universe) + " rm -q --cached --ignore-unmatch -- " +
                     testing::quoted(name));
        break;
      case 5:
        commit(universe, "step " + std::to_string(step));
        break;
    }
    Json status = call_ok("vcs_status", path_args(universe));
    ASSERT_EQ(testing::file_rows(status), witness_rows(universe)) << "after step " << step << " on " << name;
  }
}

// A universe large enough that the work tree is compared in shares on several threads, with one
// folder heavy enough to be opened up. Edits land in every kind of place (a heavy folder, a new
// folder, a file taking a folder's place and the reverse, an ignored folder, the top level), and
// after every step the status lists exactly what the command line lists.
TEST_F(VcsStatus, AgreesWithTheCommandLineWhenTheWorkTreeIsComparedInShares) {
  init_universe(universe);
  write_text(universe / ".gitignore", "build/\n");
  for (int i = 0; i < 1800; ++i) write_text(universe / "notes/heavy" / ("n" + std::to_string(i) + ".md"), "x\n");
  for (int folder = 0; folder < 12; ++folder) {
    for (int i = 0; i < 100; ++i) {
      write_text(universe / ("f" + std::to_string(folder)) / ("p" + std::to_string(i) + ".md"), "y\n");
    }
  }
  write_text(universe / "top.md", "top\n");
  write_text(universe / "swap/inner.md", "a folder that becomes a file\n");
  write_text(universe / "turn.md", "a file that becomes a folder\n");
  commit(universe, "base");

  const std::vector<std::string> names = {
      "notes/heavy/n7.md", "notes/heavy/new.md", "notes/side.md", "f3/p5.md", "f11/p99.md", "fresh/dir/a.md", "top.md",
      "new-top.md",        "build/out.md",       "swap",          "turn.md"};
  std::mt19937 random(20261218);
  for (int step = 0; step < 40; ++step) {
    const std::string name = names[random() % names.size()];
    const auto file = universe / name;
    std::error_code ignored;
    switch (random() % 5) {
      case 0:
      case 1:
        if (name == "swap" || name == "turn.md") {
          // The kind of the path flips: a folder becomes a file of its name, or a file a folder.
          bool folder = std::filesystem::is_directory(file, ignored);
          std::filesystem::remove_all(file, ignored);
          if (folder) {
            write_text(file, "now a file\n");
          } else {
            write_text(file / "inside.md", "now a folder\n");
          }
        } else {
          write_text(file, "text " + std::to_string(random() % 3) + "\n");
        }
        break;
      case 2:
        std::filesystem::remove_all(file, ignored);
        break;
      case 3:
        testing::run("git -C " + testing::quoted(universe) + " add -A -- " + testing::quoted(name));
        break;
      case 4:
        commit(universe, "step " + std::to_string(step));
        break;
    }
    Json status = call_ok("vcs_status", path_args(universe));
    ASSERT_EQ(testing::file_rows(status), witness_rows(universe)) << "after step " << step << " on " << name;
  }
}

// The shares of the work tree compare against one index, read once per call. A universe that grows
// into more shares between calls, then files rewritten (same size), staged, unstaged and deleted in
// every share between calls, is listed as the command line lists it after each step.
TEST_F(VcsStatus, EveryShareSeesTheIndexAndTheFilesAsTheyAreAtEachCall) {
  init_universe(universe);
  for (int i = 0; i < 50; ++i) write_text(universe / "start" / ("s" + std::to_string(i) + ".md"), "two\n");
  commit(universe, "small");
  write_text(universe / "start/s1.md", "owt\n");
  ASSERT_EQ(testing::file_rows(call_ok("vcs_status", path_args(universe))), witness_rows(universe));

  const int folders = 8;
  auto note = [](int folder, int i) { return "f" + std::to_string(folder) + "/p" + std::to_string(i) + ".md"; };
  for (int folder = 0; folder < folders; ++folder) {
    for (int i = 0; i < 500; ++i) write_text(universe / note(folder, i), "two\n");
  }
  commit(universe, "grown");
  ASSERT_EQ(testing::file_rows(call_ok("vcs_status", path_args(universe))), witness_rows(universe));

  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> steps = {
      {"rewritten, same size", [&](const std::string& name) { write_text(universe / name, "owt\n"); }},
      {"staged", [&](const std::string& name) { git(universe, "add -- " + name); }},
      {"rewritten after staging", [&](const std::string& name) { write_text(universe / name, "wto\n"); }},
      {"unstaged", [&](const std::string& name) { git(universe, "reset -q -- " + name); }},
      {"deleted", [&](const std::string& name) { std::filesystem::remove(universe / name); }},
      {"removed from the index", [&](const std::string& name) { git(universe, "rm -q --cached -- " + name); }},
  };
  for (const auto& [what, step] : steps) {
    for (int folder = 0; folder < folders; ++folder) step(note(folder, 7));
    ASSERT_EQ(testing::file_rows(call_ok("vcs_status", path_args(universe))), witness_rows(universe)) << what;
  }
}

// The handles kept between calls see what other handles wrote meanwhile: a commit, a new remote.
TEST_F(VcsStatus, AKeptRepositorySeesChangesMadeByOtherCommands) {
  init_universe(universe);
  commit(universe, "base");
  write_text(universe / "a.md", "one\n");
  EXPECT_EQ(testing::file_rows(call_ok("vcs_status", path_args(universe))),
            (std::vector<std::string>{"a.md:added:unstaged"}));
  commit(universe, "with a");
  git(universe, "remote add origin https://example.invalid/universe.git");
  Json status = call_ok("vcs_status", path_args(universe));
  EXPECT_TRUE(status["files"].empty());
  EXPECT_EQ(status["remote"], "origin");
  // An index removed from disk is not read from memory.
  write_text(universe / "c.md", "three\n");
  git(universe, "add c.md");
  EXPECT_EQ(testing::file_rows(call_ok("vcs_status", path_args(universe))), witness_rows(universe));
  std::filesystem::remove(universe / ".git/index");
  EXPECT_EQ(testing::file_rows(call_ok("vcs_status", path_args(universe))), witness_rows(universe));
  // The repository made again in the same place is a new one.
  std::filesystem::remove_all(universe / ".git");
  init_universe(universe);
  write_text(universe / "b.md", "two\n");
  status = call_ok("vcs_status", path_args(universe));
  EXPECT_EQ(status["remote"], nullptr);
  EXPECT_EQ(witness_rows(universe), testing::file_rows(status));
}

TEST(VcsState, TheStateWordFollowsCountsInOrder) {
  struct Case {
    std::uint64_t conflicts, ahead, behind;
    size_t files;
    const char* state;
  } cases[] = {
      {1, 3, 3, 4, "conflicted"}, {0, 0, 0, 0, "clean"},  {0, 0, 0, 2, "changes"}, {0, 2, 0, 2, "ahead"},
      {0, 2, 0, 0, "ahead"},      {0, 0, 1, 0, "behind"}, {0, 0, 1, 5, "behind"},  {0, 1, 1, 0, "diverged"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcs::derive_state(c.conflicts, c.ahead, c.behind, c.files), c.state)
        << c.conflicts << " " << c.ahead << " " << c.behind << " " << c.files;
  }
}

}  // namespace
}  // namespace vorne
