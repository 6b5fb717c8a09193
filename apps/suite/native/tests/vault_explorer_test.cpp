/*
 * Runs the folder, rename, move, duplicate, trash and reveal commands against a real temporary
 * vault and compares both the reply and the disk. Each test builds its own Explorer, whose helpers
 * turn short calls into command arguments, and the expect functions judge what comes back. Replies
 * have three outcomes: success, a refusal that is still a successful reply but with ok false, and
 * a command error. An occupied target gives the second, bad input or a missing source the third.
 */
#include <gtest/gtest.h>

#include "commands/file_io.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
// The commands work in a universe the user opened in this run.
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

const std::string kTargetExists = "Target path already exists.";

using testing::time_of;

// Paths and names are passed on exactly as given, so surrounding blanks, empty strings and ".."
// reach the command and its own checks are what is tested.
struct Explorer : UniverseFixture {
  bridge::Reply create_folder(const std::string& relative) {
    return call("create_folder", {{"vaultPath", vault_text()}, {"relativePath", relative}});
  }
  bridge::Reply rename(const std::string& relative, const std::string& name) {
    return call("rename_path", {{"vaultPath", vault_text()}, {"relativePath", relative}, {"newName", name}});
  }
  // An empty destination stands for the vault root.
  bridge::Reply move(const std::string& from, const std::string& to) {
    return call("move_path", {{"vaultPath", vault_text()}, {"fromRelativePath", from}, {"toFolderRelativePath", to}});
  }
  // By default the key is sent with a null value, which asks for a numbered name. Leaving the key
  // out altogether is tested separately through call.
  bridge::Reply duplicate(const std::string& relative, Json name = nullptr) {
    return call("duplicate_path", {{"vaultPath", vault_text()}, {"relativePath", relative}, {"targetName", name}});
  }
  bridge::Reply move_to_trash(const std::string& relative, bool require_empty) {
    return call("trash_path", {{"vaultPath", vault_text()}, {"relativePath", relative}, {"requireEmpty", require_empty}});
  }
};

// Compares the serialized text, which is stricter than JSON value equality: 1 and 1.0 are equal as
// values but not as text.
void expect_reply(const bridge::Reply& reply, const Json& expected) {
  // The assertion leaves only this helper and not the calling test, so the steps after a failed
  // call still run.
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(reply->dump(), expected.dump());
}

// Success for `path`, compared after the command ran (the expected time is read then).
void expect_ok(const bridge::Reply& reply, const fs::path& path) {
  // Checked before time_of runs, since after a failed command there may be no item at the path to
  // take a time from.
  ASSERT_TRUE(reply) << reply.error();
  expect_reply(reply, {{"ok", true}, {"path", path.string()}, {"modifiedMs", time_of(path)}, {"message", nullptr}});
}

// The path and time in a refusal belong to the item already occupying the target, not to the
// source.
void expect_exists_refusal(const bridge::Reply& reply, const fs::path& path) {
  expect_reply(reply, {{"ok", false},
                       {"path", path.string()},
                       {"modifiedMs", json_time(vorne::fs::modified_ms(path))},
                       {"message", kTargetExists}});
}

// The reply is dumped only if the assertion fails, which is when it holds a value.
void expect_error(const bridge::Reply& reply, const std::string& error) {
  ASSERT_FALSE(reply) << "succeeded: " << reply->dump();
  EXPECT_EQ(reply.error(), error);
}

// Creating a folder that already exists succeeds, so the command can be repeated. A file in the
// way gives the same error whether it is the last part of the path or an ancestor.
TEST(CreateFolder, CreatesMissingAncestorsAndAcceptsAnExistingFolder) {
  Explorer fx;
  expect_ok(fx.create_folder("world/regions/north"), fx.vault / "world/regions/north");
  expect_ok(fx.create_folder("world"), fx.vault / "world");
  write_text(fx.vault / "note.md", "x");
  expect_error(fx.create_folder("note.md"), "Not a directory");
  expect_error(fx.create_folder("note.md/inner"), "Not a directory");
}

TEST(RenamePath, RenamesInPlaceAndRefusesAnExistingTarget) {
  Explorer fx;
  write_text(fx.vault / "notes/Old.md", "old");
  write_text(fx.vault / "notes/Taken.md", "taken");

  // Blanks around the new name are trimmed, so "  New.md " becomes "New.md", while the folder part
  // stays that of the source.
  expect_ok(fx.rename("notes/Old.md", "  New.md "), fx.vault / "notes/New.md");
  EXPECT_EQ(read_text(fx.vault / "notes/New.md"), "old");
  expect_exists_refusal(fx.rename("notes/New.md", "Taken.md"), fx.vault / "notes/Taken.md");
  EXPECT_EQ(read_text(fx.vault / "notes/Taken.md"), "taken");
  // Case-sensitive file system: a change of case is an ordinary rename.
  expect_ok(fx.rename("notes/New.md", "new.md"), fx.vault / "notes/new.md");

  expect_error(fx.rename("notes/missing.md", "x.md"), "Path does not exist.");
  // The new name is one segment, never a path, so a rename cannot be used to move an item.
  expect_error(fx.rename("notes/new.md", "../x.md"),
               "Name must be a non-empty path segment without slashes, dots, or traversal.");
  // An empty or blank path means the vault root, whose new name would lie beside the vault and
  // therefore outside it.
  expect_error(fx.rename("", "Renamed"), "Resolved path is outside the vault.");
  expect_error(fx.rename("  ", "Renamed"), "Resolved path is outside the vault.");
}

// The existence check and the rename are one step: an entry the check cannot see (a dangling
// link) or one that appears meanwhile is never replaced.
TEST(RenamePath, NeverReplacesAnEntryThatAppearedAtTheTarget) {
  Explorer fx;
  write_text(fx.vault / "a.md", "a");
  // An ordinary existence test follows the link and answers no, yet a plain POSIX rename would
  // silently replace the link. That is why such a link is used as the occupied target.
  fs::create_symlink("nowhere.md", fx.vault / "b.md");
  write_text(fx.vault / "folder/a.md", "inner");
  fs::create_symlink("nowhere.md", fx.vault / "folder/c.md");
  write_text(fx.vault / "c.md", "c");

  expect_exists_refusal(fx.rename("a.md", "b.md"), fx.vault / "b.md");
  expect_exists_refusal(fx.move("c.md", "folder"), fx.vault / "folder/c.md");
  // Both links and both sources must survive, since a refusal may not leave a half-done move.
  EXPECT_TRUE(fs::is_symlink(fx.vault / "b.md"));
  EXPECT_TRUE(fs::is_symlink(fx.vault / "folder/c.md"));
  EXPECT_EQ(read_text(fx.vault / "a.md"), "a");
  EXPECT_EQ(read_text(fx.vault / "c.md"), "c");

  // Calls the underlying function directly, without the command's checks before it. An occupied
  // target is an outcome value here, not an error, so the result itself is a success.
  auto direct = vorne::fs::rename_no_replace(fx.vault / "a.md", fx.vault / "folder/a.md");
  ASSERT_TRUE(direct) << direct.error();
  EXPECT_EQ(*direct, vorne::fs::RenameOutcome::target_exists);
  EXPECT_EQ(read_text(fx.vault / "folder/a.md"), "inner");
}

// A move keeps the file name and changes the folder. Unlike create_folder it does not make a
// missing destination, and a file given as the destination is reported in the same way as a
// missing folder.
TEST(MovePath, MovesIntoAnotherFolderWithItsRefusals) {
  Explorer fx;
  write_text(fx.vault / "inbox/Note.md", "note");
  write_text(fx.vault / "inbox/Dup.md", "inbox copy");
  write_text(fx.vault / "archive/Dup.md", "archived");
  write_text(fx.vault / "world/regions/north.md", "north");

  expect_ok(fx.move("inbox/Note.md", "archive"), fx.vault / "archive/Note.md");
  // Moving to the empty path brings the note back up to the vault root.
  expect_ok(fx.move("archive/Note.md", ""), fx.vault / "Note.md");
  expect_exists_refusal(fx.move("inbox/Dup.md", "archive"), fx.vault / "archive/Dup.md");
  EXPECT_EQ(read_text(fx.vault / "archive/Dup.md"), "archived");

  expect_error(fx.move("inbox/missing.md", "archive"), "Source path does not exist.");
  expect_error(fx.move("inbox/Dup.md", "nowhere"), "Target folder does not exist.");
  expect_error(fx.move("inbox/Dup.md", "Note.md"), "Target folder does not exist.");
  expect_error(fx.move("inbox/Dup.md", "../x"), "Path must be a safe relative path inside the vault.");
  // A folder cannot go into itself: the system refuses and nothing moves.
  expect_error(fx.move("world", "world/regions"), "Invalid argument");
  EXPECT_EQ(read_text(fx.vault / "world/regions/north.md"), "north");
}

// The number goes between stem and extension, and the first free one is used. Folders follow the
// same pattern, so "Maps.old" becomes "Maps copy 1.old", and a name without extension gets the
// number at its end.
TEST(DuplicatePath, NamesCopiesAfterTheSourceStem) {
  Explorer fx;
  write_text(fx.vault / "Atlas.md", "atlas");
  write_text(fx.vault / "Atlas/inner.md", "inner");
  write_text(fx.vault / "Maps.old/m.md", "m");
  write_text(fx.vault / "README", "readme");

  expect_ok(fx.duplicate("Atlas.md"), fx.vault / "Atlas copy 1.md");
  // targetName absent behaves as null.
  expect_ok(fx.call("duplicate_path", {{"vaultPath", fx.vault_text()}, {"relativePath", "Atlas.md"}}),
            fx.vault / "Atlas copy 2.md");
  EXPECT_EQ(read_text(fx.vault / "Atlas copy 2.md"), "atlas");
  // Starts at 1 although two file copies exist, because "Atlas copy 1" and "Atlas copy 1.md" are
  // different names.
  expect_ok(fx.duplicate("Atlas"), fx.vault / "Atlas copy 1");
  EXPECT_EQ(read_text(fx.vault / "Atlas copy 1/inner.md"), "inner");
  expect_ok(fx.duplicate("Maps.old"), fx.vault / "Maps copy 1.old");
  expect_ok(fx.duplicate("README"), fx.vault / "README copy 1");

  expect_ok(fx.duplicate("Atlas.md", " Chosen.md "), fx.vault / "Chosen.md");
  // A name chosen by the caller is refused when taken; numbering applies only when no name is
  // given.
  expect_exists_refusal(fx.duplicate("Atlas.md", "Chosen.md"), fx.vault / "Chosen.md");
  expect_error(fx.duplicate("Atlas.md", ".hidden"),
               "Name must be a non-empty path segment without slashes, dots, or traversal.");
  expect_error(fx.duplicate("missing.md"), "Source path does not exist.");
}

// The search for a free number ends at 999, so a full range leads to an error instead of an
// endless loop.
TEST(DuplicatePath, GivesUpAfterNineHundredNinetyNineCopies) {
  Explorer fx;
  write_text(fx.vault / "n.md", "n");
  // Empty files are enough, since only their names occupy the numbers.
  for (int n = 1; n <= 999; ++n) write_text(fx.vault / ("n copy " + std::to_string(n) + ".md"), "");
  expect_error(fx.duplicate("n.md"), "Could not find an available duplicate name.");
}

// Links inside a copied folder are recreated with the same target text instead of being followed.
// Following them would loop through "up" and reach outside the vault through "outside.md".
TEST(DuplicatePath, CopiesHiddenEntriesAndKeepsLinksAsLinks) {
  Explorer fx;
  write_text(fx.vault / "World/.hidden", "h");
  write_text(fx.vault / "World/sub/a.md", "a");
  fs::create_symlink("..", fx.vault / "World/sub/up");  // a cycle if it were followed
  // Its target does not exist, so writing through the link would create a file there, which the
  // emptiness check at the end would reveal.
  fs::create_symlink(fx.outside / "elsewhere.md", fx.vault / "World/outside.md");

  expect_ok(fx.duplicate("World"), fx.vault / "World copy 1");
  const auto copy = fx.vault / "World copy 1";
  EXPECT_EQ(read_text(copy / ".hidden"), "h");
  EXPECT_EQ(read_text(copy / "sub/a.md"), "a");
  // Asserted first because read_symlink throws when the path is not a link.
  ASSERT_TRUE(fs::is_symlink(copy / "sub/up"));
  EXPECT_EQ(fs::read_symlink(copy / "sub/up"), "..");
  ASSERT_TRUE(fs::is_symlink(copy / "outside.md"));
  EXPECT_TRUE(fs::is_empty(fx.outside)) << "the copy writes nothing through a link";
}

// A folder link that leads to the folder holding it must not copy the copy into itself.
TEST(DuplicatePath, ALinkToTheParentFolderIsCopiedOnce) {
  Explorer fx;
  write_text(fx.vault / "box/a.md", "a");
  // The link resolves to "box", the folder in which the copy will be placed.
  fs::create_symlink(".", fx.vault / "box/self");
  // The link named by the caller is followed, unlike links found inside a folder, so the result is
  // a real folder holding a.md.
  expect_ok(fx.duplicate("box/self"), fx.vault / "box/self copy 1");
  EXPECT_EQ(read_text(fx.vault / "box/self copy 1/a.md"), "a");
  // The new copy lies inside the folder being read. A walk that picked it up would nest copies
  // within copies.
  EXPECT_FALSE(fs::exists(fx.vault / "box/self copy 1/self copy 1"));
}

// Quotes, blanks and backslashes must arrive at the trash unchanged, as one exact path.
TEST(TrashPath, MovesTheExactItemToTheTrash) {
  Explorer fx;
  // Backslashes can only come from the universe folder's own path; relative paths refuse them.
  const auto vault = fx.vault / "back\\slash";
  write_text(vault / "odd \"name\".md", "x");
  // Called directly because the helper would pass the fixture's own vault path instead of this
  // nested one.
  auto reply = fx.call("trash_path", {{"vaultPath", vault.string()}, {"relativePath", "odd \"name\".md"}, {"requireEmpty", false}});
  const auto item = vault / "odd \"name\".md";
  // A trashed item has no time to report, so modifiedMs is null and expect_ok, which reads the
  // time from disk, does not fit.
  expect_reply(reply, {{"ok", true}, {"path", item.string()}, {"modifiedMs", nullptr}, {"message", nullptr}});
  EXPECT_EQ(fx.trash.trashed, std::vector<fs::path>{item});
}

// The refusals come first so that an empty trash list can prove none of them got through. The two
// accepted calls then have to appear in order.
TEST(TrashPath, RefusesTheRootMissingItemsAndFoldersThatAreNotEmpty) {
  Explorer fx;
  // A hidden file counts as content, so a folder that looks empty is still refused when
  // requireEmpty is set.
  write_text(fx.vault / "full/.DS_Store", "");
  fs::create_directories(fx.vault / "empty");

  expect_error(fx.move_to_trash("", false), "Cannot move the vault root to Trash.");
  expect_error(fx.move_to_trash("   ", false), "Cannot move the vault root to Trash.");
  expect_error(fx.move_to_trash("missing.md", false), "Path does not exist.");
  expect_error(fx.move_to_trash("full", true), "Folder is not empty. Move or delete its contents first.");
  EXPECT_TRUE(fx.trash.trashed.empty());

  EXPECT_TRUE(fx.move_to_trash("empty", true));
  EXPECT_TRUE(fx.move_to_trash("full", false));
  EXPECT_EQ(fx.trash.trashed, (std::vector<fs::path>{fx.vault / "empty", fx.vault / "full"}));

  // The text "yes" is not converted to a boolean. The item "x" does not exist either, so the
  // message also shows that arguments are checked before the path.
  auto wrong_flag = fx.call("trash_path", {{"vaultPath", fx.vault_text()}, {"relativePath", "x"}, {"requireEmpty", "yes"}});
  ASSERT_FALSE(wrong_flag);
  EXPECT_TRUE(wrong_flag.error().starts_with("invalid args `requireEmpty` for command `trash_path`: "));
}

// Stands in for a system trash that fails, which the recording trash of the fixture is not asked
// to do.
struct RefusingTrash : platform::Trash {
  Result<void> move_to_trash(const fs::path&) override { return fail("Could not move item to Trash."); }
};

TEST(TrashPath, ATrashFailureIsACommandErrorAndKeepsTheItem) {
  Explorer fx;
  write_text(fx.vault / "keep.md", "x");
  RefusingTrash refusing;
  // Everything but the trash comes from the fixture, so any difference in the reply is due to the
  // failing trash.
  bridge::CommandEnv env{fx.config, fx.scope, fx.dialogs, fx.opener, refusing, fx.credentials, fx.http};
  // Filled by the callback. The assertion after dispatch shows that the reply arrived before it is
  // read.
  std::optional<bridge::Reply> reply;
  fx.dispatcher.dispatch("trash_path", {{"vaultPath", fx.vault_text()}, {"relativePath", "keep.md"}, {"requireEmpty", false}},
                         env, fx.executor, [&](bridge::Reply r) { reply = std::move(r); });
  ASSERT_TRUE(reply);
  expect_error(*reply, "Could not move item to Trash.");
  EXPECT_TRUE(fs::exists(fx.vault / "keep.md"));
}

// reveal_path shows an item and records its path, while reveal_vault opens a folder as a URL and
// accepts neither a file nor a missing path.
TEST(Reveal, ShowsExistingItemsAndOpensTheUniverseFolder) {
  Explorer fx;
  write_text(fx.vault / "a b.md", "x");
  expect_ok(fx.call("reveal_path", {{"path", fx.at("a b.md")}}), fx.vault / "a b.md");
  EXPECT_EQ(fx.opener.revealed, std::vector<fs::path>{fx.vault / "a b.md"});
  expect_error(fx.call("reveal_path", {{"path", fx.at("missing.md")}}), "Path does not exist.");

  const auto spaced = fx.vault / "My World";
  fs::create_directories(spaced);
  expect_ok(fx.call("reveal_vault", {{"vaultPath", spaced.string()}}), spaced);
  // The path has to be percent-encoded to form a valid URL, so the blank in "My World" becomes
  // %20.
  EXPECT_EQ(fx.opener.opened_urls, std::vector<std::string>{"file://" + fx.vault.string() + "/My%20World"});
  expect_error(fx.call("reveal_vault", {{"vaultPath", fx.at("a b.md")}}), "Vault path does not exist.");
  expect_error(fx.call("reveal_vault", {{"vaultPath", fx.at("gone")}}), "Vault path does not exist.");
}

}  // namespace
}  // namespace vorne
