#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/trash_gio.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_text;

// GIO reads the Trash location once per process, so each check runs in a child whose data folder
// is a temporary one on the same file system as the items.
TEST(GioTrash, MovesItemsIntoTheUsersTrashAndNeverDeletes) {
  TempDir home, vault;
  write_text(vault.path() / "Old Note.md", "keep me");
  write_text(vault.path() / "folder/inner.md", "inner");
  std::string verdict = testing::in_child_process([&]() -> std::string {
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    platform::GioTrash trash;
    for (const char* item : {"Old Note.md", "folder"}) {
      if (auto moved = trash.move_to_trash(vault.path() / item); !moved) return std::string(item) + ": " + moved.error();
    }
    auto missing = trash.move_to_trash(vault.path() / "missing.md");
    if (missing) return "a missing item was reported as trashed";
    // The page's sentence first, then GLib's reason.
    const std::string sentence = "Could not move item to Trash. ";
    if (!missing.error().starts_with(sentence) || missing.error().find("No such file") == std::string::npos) {
      return "unexpected error: " + missing.error();
    }
    return "";
  });
  ASSERT_EQ(verdict, "");
  const auto files = home.path() / "data/Trash/files";
  EXPECT_FALSE(fs::exists(vault.path() / "Old Note.md"));
  EXPECT_EQ(testing::read_text(files / "Old Note.md"), "keep me");
  EXPECT_EQ(testing::read_text(files / "folder/inner.md"), "inner");
  EXPECT_TRUE(fs::exists(home.path() / "data/Trash/info/Old Note.md.trashinfo"));
}

}  // namespace
}  // namespace vorne
