/*
 * Follows a merge from the pull that starts it to the commit that ends it. A pull over diverged
 * histories makes no commit: it leaves the result staged, or in conflict, with MERGE_HEAD marking
 * the merge as pending. Conflicts are then listed and resolved one path at a time, and completing
 * the merge writes a commit with two parents and removes the mark. The other tests ask for steps
 * too early, with bad paths or with no merge pending, and check that the refusal changes nothing
 * where that matters.
 */
#include <gtest/gtest.h>

#include "vcs_test_support.hpp"

namespace vorne {
namespace {

using testing::git;
using testing::read_text;
using testing::write_text;

struct VcsMerge : testing::VcsRemoteFixture {
  // Both machines change the same line: the pull leaves story.md in conflict.
  void pull_into_conflict(const std::string& round = "") {
    // The round number makes the texts differ from those of the round before; repeating the same
    // text would leave nothing to commit and no conflict.
    other_commits("story.md", "line one\ntheirs" + round + "\nline three\n");
    write_text(universe / "story.md", "line one\nours" + round + "\nline three\n");
    commit(universe, "local edit");
    Json status = call_ok("vcs_pull", path_args(universe));
    // A failed ASSERT returns from this helper alone, and it can be used here because the helper
    // returns void.
    ASSERT_EQ(status["state"], "conflicted");
    ASSERT_EQ(status["conflicts"], 1);
  }
  Json resolve(const Json& request) {
    return call_ok("vcs_resolve_conflict", Json{{"path", universe.string()}, {"request", request}});
  }
  std::string resolve_error(const Json& request) {
    return call_error("vcs_resolve_conflict", Json{{"path", universe.string()}, {"request", request}});
  }
};

TEST_F(VcsMerge, AMergeWithoutConflictsStaysPendingUntilCompleted) {
  other_commits("theirs.md", "theirs\n");
  write_text(universe / "ours.md", "ours\n");
  commit(universe, "ours");
  // Taken before the pull, to prove below that the pull did not move HEAD and that this commit
  // becomes the first parent.
  std::string ours = git(universe, "rev-parse HEAD");
  Json status = call_ok("vcs_pull", path_args(universe));
  EXPECT_EQ(status["state"], "changes");
  EXPECT_EQ(git(universe, "rev-parse HEAD"), ours) << "no commit is made by the pull";
  EXPECT_EQ(git(universe, "diff --cached --name-only"), "theirs.md");
  EXPECT_TRUE(std::filesystem::exists(universe / ".git/MERGE_HEAD"));

  status = call_ok("vcs_complete_merge", Json{{"path", universe.string()}, {"message", " Merge remote "}});
  EXPECT_EQ(status["state"], "clean");
  // The line reads commit, first parent, second parent. The order matters: the local commit comes
  // first and the merged one second, as git itself records a merge.
  EXPECT_EQ(git(universe, "rev-list --parents -1 HEAD"),
            git(universe, "rev-parse HEAD") + " " + ours + " " + git(other, "rev-parse HEAD"));
  EXPECT_EQ(git(universe, "log --format=%B -1"), "Merge remote");
  EXPECT_FALSE(std::filesystem::exists(universe / ".git/MERGE_HEAD"));
}

TEST_F(VcsMerge, ACommitDuringAPendingMergeTakesTheMergedCommitAsSecondParent) {
  other_commits("theirs.md", "theirs\n");
  write_text(universe / "ours.md", "ours\n");
  commit(universe, "ours");
  std::string ours = git(universe, "rev-parse HEAD");
  call_ok("vcs_pull", path_args(universe));
  // An ordinary commit may finish the merge too. It must pick up the pending head as a parent and
  // clear it, or the other side's history would be lost from the result.
  commit(universe, "merged by hand");
  EXPECT_EQ(git(universe, "rev-list --parents -1 HEAD"),
            git(universe, "rev-parse HEAD") + " " + ours + " " + git(other, "rev-parse HEAD"));
  EXPECT_FALSE(std::filesystem::exists(universe / ".git/MERGE_HEAD"));
  EXPECT_EQ(git(universe, "status --porcelain"), "");
}

TEST_F(VcsMerge, ConflictsListEverySide) {
  pull_into_conflict();
  Json conflicts = call_ok("vcs_conflicts", path_args(universe));
  // The three sides come back as whole texts without conflict markers, although the file in the
  // work tree does contain them.
  EXPECT_EQ(conflicts, (Json::array({Json{{"path", "story.md"},
                                          {"binary", false},
                                          {"base", "line one\nline two\nline three\n"},
                                          {"local", "line one\nours\nline three\n"},
                                          {"remote", "line one\ntheirs\nline three\n"}}})));
  EXPECT_NE(read_text(universe / "story.md").find("<<<<<<<"), std::string::npos) << "markers in the work tree";
}

TEST_F(VcsMerge, ACommitDuringAConflictIsRefusedAndTheIndexIsUntouched) {
  pull_into_conflict();
  // Lists the conflict stages in the index. A commit stages all changes first, and staging a
  // conflicted file replaces its stages with one entry, so the refusal has to come before that
  // step or the sides would be gone.
  std::string stages = git(universe, "ls-files -u");
  std::string head = git(universe, "rev-parse HEAD");
  EXPECT_EQ(call_error("vcs_commit", Json{{"path", universe.string()}, {"message", "too early"}}),
            "Resolve all conflicts before creating a commit.");
  EXPECT_EQ(git(universe, "ls-files -u"), stages);
  EXPECT_EQ(git(universe, "rev-parse HEAD"), head);
  EXPECT_EQ(call_error("vcs_complete_merge", Json{{"path", universe.string()}, {"message", "too early"}}),
            "Resolve all conflicts before completing the merge.");
}

TEST_F(VcsMerge, ResolutionPathsAreCheckedBeforeTheRepositoryIsOpened) {
  std::filesystem::remove_all(universe / ".git");  // nothing to open: only the path check can answer
  // Absolute paths, drive prefixes and blank text get one message, climbing out gets another.
  // Backslashes count as separators: "notes\..\..\outside.md" goes one level down and two up, like
  // the row with slashes.
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"/etc/passwd", "A relative repository path is required."},
      {"C:/notes.md", "A relative repository path is required."},
      {"c:notes.md", "A relative repository path is required."},
      {"  ", "A relative repository path is required."},
      {"../outside.md", "Repository paths may not escape the universe."},
      {"notes/../../outside.md", "Repository paths may not escape the universe."},
      {"notes\\..\\..\\outside.md", "Repository paths may not escape the universe."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_error(Json{{"path", c.path}, {"strategy", "local"}}), c.error) << c.path;
  }
}

// The conflicted name replaced by a link out of the universe: the resolution never writes there.
TEST_F(VcsMerge, AResolutionNeverWritesThroughALinkOutOfTheUniverse) {
  pull_into_conflict();
  const auto outside = world.path() / "outside.md";
  write_text(outside, "keep\n");
  std::filesystem::remove(universe / "story.md");
  std::filesystem::create_symlink(outside, universe / "story.md");
  EXPECT_EQ(resolve_error(Json{{"path", "story.md"}, {"strategy", "local"}}), "Resolved path is outside the vault.");
  EXPECT_EQ(read_text(outside), "keep\n");
  // The refused resolution has not marked the file as resolved; the conflict is still there to be
  // settled.
  EXPECT_EQ(call_ok("vcs_status", path_args(universe))["conflicts"], 1);
}

TEST_F(VcsMerge, ResolutionRefusalsNameTheirCause) {
  pull_into_conflict();
  EXPECT_EQ(resolve_error(Json{{"path", "other.md"}, {"strategy", "local"}}), "The requested file is not in conflict.");
  EXPECT_EQ(resolve_error(Json{{"path", "story.md"}, {"strategy", "manual"}}), "Manual conflict resolution needs content.");
  // Strategy names are case-sensitive, so "Local" is not taken for "local".
  EXPECT_EQ(resolve_error(Json{{"path", "story.md"}, {"strategy", "Local"}}), "Unknown conflict resolution strategy.");
  EXPECT_EQ(call_error("vcs_resolve_conflict", Json{{"path", universe.string()}, {"request", Json{{"path", "x"}}}}),
            "invalid args `request` for command `vcs_resolve_conflict`: missing field `strategy`");
}

TEST_F(VcsMerge, EachStrategyWritesAndStagesItsVersionThenTheMergeCompletes) {
  // The requests lack a path, which the loop adds. The digits in the expected texts are the round
  // numbers: the first round keeps ours1, the second takes theirs2, and the third writes its own
  // content.
  struct Case {
    Json request;
    const char* written;
  } cases[] = {
      {Json{{"strategy", "local"}}, "line one\nours1\nline three\n"},
      {Json{{"strategy", "remote"}}, "line one\ntheirs2\nline three\n"},
      {Json{{"strategy", "manual"}, {"content", "both of us\n"}}, "both of us\n"},
  };
  int round = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    // Each round conflicts anew: both sides change the line again.
    pull_into_conflict(std::to_string(++round));
    c.request["path"] = "story.md";
    // The reply is the list of conflicts still open, empty here because the round had one.
    EXPECT_EQ(resolve(c.request), Json::array());
    EXPECT_EQ(read_text(universe / "story.md"), c.written);
    // No unmerged entries left means the chosen version was staged as well as written, which
    // completing the merge depends on.
    EXPECT_EQ(git(universe, "ls-files -u"), "");
    std::string ours = git(universe, "rev-parse HEAD");
    call_ok("vcs_complete_merge", Json{{"path", universe.string()}, {"message", "merged"}});
    EXPECT_EQ(git(universe, "rev-list --parents -1 HEAD"),
              git(universe, "rev-parse HEAD") + " " + ours + " " + git(other, "rev-parse HEAD"));
    // The helper's output comes without the final newline, so it is put back before the
    // comparison.
    EXPECT_EQ(git(universe, "show HEAD:story.md") + "\n", c.written);
    EXPECT_FALSE(std::filesystem::exists(universe / ".git/MERGE_HEAD"));
  }
}

TEST_F(VcsMerge, BinaryConflictSidesThatAreNotTextAreUnavailable) {
  // The lengths, 2 + 6 = 8 and 2 + 4 = 6, are passed because the NUL would otherwise end the
  // strings. FF and FE never occur in UTF-8, so neither side can be given as text.
  other_commits("map.bin", std::string("\xff\x00theirs", 8));
  write_text(universe / "map.bin", std::string("\xfe\x00ours", 6));
  commit(universe, "our map");
  call_ok("vcs_pull", path_args(universe));
  Json conflicts = call_ok("vcs_conflicts", path_args(universe));
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0]["binary"], true);
  EXPECT_EQ(conflicts[0]["local"], nullptr);
  EXPECT_EQ(conflicts[0]["remote"], nullptr);
  EXPECT_EQ(conflicts[0]["base"], nullptr);
  // A side reported as null cannot be chosen either; the resolution is refused instead of writing
  // an empty file.
  EXPECT_EQ(resolve_error(Json{{"path", "map.bin"}, {"strategy", "local"}}), "The local version is unavailable.");
  EXPECT_EQ(resolve_error(Json{{"path", "map.bin"}, {"strategy", "remote"}}), "The remote version is unavailable.");
}

TEST_F(VcsMerge, CompletingWithoutAPendingMergeIsRefused) {
  // Both the message and the folder are wrong here, and the answer shows that the message is
  // checked first.
  EXPECT_EQ(call_error("vcs_complete_merge", Json{{"path", (world.path() / "no-such").string()}, {"message", "  "}}),
            "A merge commit message is required.");
  EXPECT_EQ(call_error("vcs_complete_merge", Json{{"path", universe.string()}, {"message", "m"}}),
            "The repository has no pending merge head.");
}

}  // namespace
}  // namespace vorne
