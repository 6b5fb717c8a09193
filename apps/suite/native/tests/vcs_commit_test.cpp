/*
 * Makes commits through the commands and then asks git itself what was stored, so that the result
 * does not rest on the command's own reply. Refusals are checked by their text and by the state
 * they leave behind. The last test covers the wording of library errors.
 */
#include <gtest/gtest.h>

#include "vcs_test_support.hpp"

namespace vorne {
namespace {

using testing::VcsFixture;
using testing::git;
using testing::write_text;

using VcsCommit = VcsFixture;

TEST_F(VcsCommit, CommitsEveryChangeWithTheTrimmedMessage) {
  init_universe(universe);
  write_text(universe / "notes/a.md", "a\n");
  Json status = commit(universe, "  \n First notes \t ");
  EXPECT_EQ(status["state"], "clean");
  EXPECT_EQ(git(universe, "log --format=%B -1"), "First notes");
  // The line holds the commit followed by its parents, separated by spaces; no space means no
  // parent.
  EXPECT_EQ(git(universe, "rev-list --parents -1 HEAD").find(' '), std::string::npos) << "the first commit has no parent";
  EXPECT_EQ(git(universe, "log --format=%an:%ae -1"), "Vorne Tester:tester@example.invalid");
  EXPECT_EQ(git(universe, "ls-tree -r --name-only HEAD"), ".gitignore\n.orvanel/version-control.json\nnotes/a.md");
  EXPECT_EQ(git(universe, "status --porcelain"), "");
}

TEST_F(VcsCommit, ACommitWithNothingChangedIsStillCreated) {
  init_universe(universe);
  commit(universe, "first");
  commit(universe, "second");
  EXPECT_EQ(git(universe, "rev-list --count HEAD"), "2");
  // Equal trees show that the second commit records no change.
  EXPECT_EQ(git(universe, "rev-parse HEAD^{tree}"), git(universe, "rev-parse HEAD~1^{tree}"));
}

TEST_F(VcsCommit, ABlankMessageIsRefusedBeforeTheFolderIsLookedAt) {
  // The folder does not exist, so a check of the folder first would have given another message.
  EXPECT_EQ(call_error("vcs_commit", Json{{"path", (world.path() / "no-such-folder").string()}, {"message", " \t\n "}}),
            "A commit message is required.");
}

TEST_F(VcsCommit, WithoutASignatureTheChangesStayStaged) {
  call_ok("vcs_init", path_args(universe));
  write_text(universe / "a.md", "a\n");
  EXPECT_EQ(call_error("vcs_commit", Json{{"path", universe.string()}, {"message", "m"}}),
            "Configure user.name and user.email in Git before creating a commit.");
  // Staging comes before the signature is needed, so the refused commit leaves all three files in
  // the index.
  EXPECT_EQ(git(universe, "diff --cached --name-only"), ".gitignore\n.orvanel/version-control.json\na.md");
}

TEST(VcsGitErrorText, CarriesClassAndCodeNames) {
  (void)git::ensure_library();
  git::clear_error();
  git_error_set_str(GIT_ERROR_NET, "remote hung up");
  EXPECT_EQ(git::error_text(GIT_EAUTH), "remote hung up; class=Net (12); code=Auth (-16)");
  git_error_set_str(GIT_ERROR_SHA, "bad hash");
  // The generic code GIT_ERROR adds no code part; with no error set, as below, a stock text stands
  // in and the class is left out.
  EXPECT_EQ(git::error_text(GIT_ERROR), "bad hash; class=Sha1 (33)");
  git::clear_error();
  EXPECT_EQ(git::error_text(GIT_ENOTFOUND), "an unknown git error occurred; code=NotFound (-3)");
}

}  // namespace
}  // namespace vorne
