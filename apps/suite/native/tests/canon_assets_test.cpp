/*
 * Exercises the commands that list a universe's files and copy picked files into its data folder,
 * mostly through the dispatcher with preset dialog answers in place of a user. Each call that
 * opens a dialog uses up the next answer, so the order of the presets must match the order of the
 * calls. Results are checked twice where it matters, in the reply and on disk. Later tests turn to
 * names already taken, links that lead out of the universe and two imports racing for one name.
 */
#include "commands/canon_assets.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "base/beneath.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
// The commands work in a universe the user opened in this run.
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

// Keeps the reply's order, so comparing the result with a literal list also checks sorting or pick
// order.
std::vector<std::string> paths_of(const Json& assets) {
  std::vector<std::string> paths;
  for (const auto& asset : assets) paths.push_back(asset["path"]);
  return paths;
}

// A directory iterator gives no fixed order; the set sorts the names for comparison. Dot files are
// included, so a leftover staging file would show up.
std::vector<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return {names.begin(), names.end()};
}

TEST(AssetKind, FollowsTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    std::string_view kind;
  };
  // Only the text after the last dot counts: "archive.tar.gz" is judged by "gz". A name whose only
  // dot comes first, such as ".mp3", has no extension, while ".hidden.mp3" has one. The last row
  // holds a byte that is not valid UTF-8 and must still get an answer.
  for (const auto& c : std::vector<Case>{{"notes.MD", "document"},
                                         {"a.markdown", "document"},
                                         {"b.odt", "document"},
                                         {"Photo.PNG", "image"},
                                         {"x.avif", "image"},
                                         {"clip.WebM", "video"},
                                         {"song.flac", "audio"},
                                         {"tune.M4A", "audio"},
                                         {"README", "other"},
                                         {"archive.tar.gz", "other"},
                                         {"dot.", "other"},
                                         {".mp3", "other"},
                                         {".hidden.mp3", "audio"},
                                         {"a.p\xffng", "other"}}) {
    EXPECT_EQ(commands::asset_kind(c.name), c.kind) << c.name;
  }
}

TEST(IndexCanonAssets, ListsEveryFileOutsideTheDataFolderSortedByPath) {
  UniverseFixture fx;
  for (const char* file :
       {"maps/World.PNG", "notes/a.md", "notes/.orvanel-x", ".hidden.mp3", "README", "Zeta.txt",
        ".orvanel/assets/image/imported.png", ".orvanelnotes.txt", ".git/config", "notes/.git/HEAD"}) {
    write_text(fx.vault / file, "1234");
  }
  // The target doesn't exist, so the entry is listed by its own name but its size can't be read.
  fs::create_symlink("missing.mp4", fx.vault / "broken.mp4");
  fs::create_symlink("..", fx.vault / "maps/loop");  // a cycle back to the root

  auto reply = fx.call("index_canon_assets", {{"universePath", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  // Byte order puts "." before capitals and capitals before small letters. At the root, a name
  // that merely begins with ".orvanel" is left out too, while "notes/.orvanel-x" further down
  // stays. ".git" is skipped at both depths, and the link "maps/loop" is neither listed nor
  // entered.
  EXPECT_EQ(paths_of(*reply), (std::vector<std::string>{".hidden.mp3", "README", "Zeta.txt", "broken.mp4",
                                                        "maps/World.PNG", "notes/.orvanel-x", "notes/a.md"}));
  // The extension is lowered to "png" while name and path keep their case. Comparing the dumped
  // text makes an extra or missing field fail as well.
  EXPECT_EQ(
      (*reply)[4].dump(),
      Json({{"name", "World.PNG"}, {"path", "maps/World.PNG"}, {"kind", "image"}, {"extension", "png"}, {"size", 4}})
          .dump());
  EXPECT_EQ(
      (*reply)[1].dump(),
      Json({{"name", "README"}, {"path", "README"}, {"kind", "other"}, {"extension", nullptr}, {"size", 4}}).dump());
  EXPECT_EQ((*reply)[3]["size"], nullptr) << "a file whose metadata cannot be read has no size";
  EXPECT_EQ((*reply)[3]["kind"], "video");
}

TEST(AssetCommands, RefuseAUniversePathThatIsNoFolder) {
  UniverseFixture fx;
  write_text(fx.vault / "file.md", "x");
  for (const std::string command : {"index_canon_assets", "import_universe_assets", "import_scene_images"}) {
    for (const auto& path : {fx.at("file.md"), fx.at("missing")}) {
      auto reply = fx.call(command, {{"universePath", path}});
      ASSERT_FALSE(reply) << command;
      EXPECT_EQ(reply.error(), "Universe path must be an existing directory.");
    }
  }
  // The fixture records the dialogs asked for, so an empty list shows that the path check comes
  // before the picker in both import commands.
  EXPECT_TRUE(fx.dialogs.asked.empty()) << "no dialog is shown for a universe that is none";
}

TEST(ImportUniverseAssets, CopiesUnderFreeNamesInTheOrderPicked) {
  UniverseFixture fx;
  write_text(fx.outside / "Photo.PNG", "photo");
  write_text(fx.outside / "README", "readme");
  fs::create_directories(fx.outside / "folder");
  // The missing file and the folder are dropped without failing the call, and the other two keep
  // their order.
  const std::vector<fs::path> picks = {fx.outside / "Photo.PNG", fx.outside / "missing.png", fx.outside / "folder",
                                       fx.outside / "README"};
  // One answer for each of the three calls below; the empty list stands for a cancelled dialog.
  fx.dialogs.path_lists = {picks, picks, {}};

  auto first = fx.call("import_universe_assets", {{"universePath", fx.vault_text()}});
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->dump(), Json::array({{{"name", "Photo.PNG"},
                                         {"path", ".orvanel/assets/image/Photo.PNG"},
                                         {"kind", "image"},
                                         {"extension", "png"},
                                         {"size", 5}},
                                        {{"name", "README"},
                                         {"path", ".orvanel/assets/other/README"},
                                         {"kind", "other"},
                                         {"extension", nullptr},
                                         {"size", 6}}})
                               .dump());
  auto second = fx.call("import_universe_assets", {{"universePath", fx.vault_text()}});
  ASSERT_TRUE(second) << second.error();
  // The number goes before the extension, whose case is kept, or at the end of a name without one.
  EXPECT_EQ(paths_of(*second),
            (std::vector<std::string>{".orvanel/assets/image/Photo-1.PNG", ".orvanel/assets/other/README-1"}));
  EXPECT_EQ(read_text(fx.vault / ".orvanel/assets/image/Photo-1.PNG"), "photo");

  auto cancelled = fx.call("import_universe_assets", {{"universePath", fx.vault_text()}});
  ASSERT_TRUE(cancelled) << cancelled.error();
  EXPECT_EQ(*cancelled, Json::array());
  EXPECT_EQ(names_in(fx.vault / ".orvanel/assets/image"), (std::vector<std::string>{"Photo-1.PNG", "Photo.PNG"}))
      << "no staging file is left behind";
}

TEST(ImportUniverseAssets, NeverWritesOverAnExistingEntryOrThroughALink) {
  UniverseFixture fx;
  write_text(fx.outside / "clip.mp4", "new clip");
  write_text(fx.vault / ".orvanel/assets/video/clip.mp4", "old clip");
  // A dangling link at the next name would otherwise carry the copy outside the universe.
  fs::create_symlink(fx.outside / "planted.mp4", fx.vault / ".orvanel/assets/video/clip-1.mp4");
  // "clip.mp4" is taken by a file and "clip-1.mp4" by the link, so the copy must land on
  // "clip-2.mp4".
  fx.dialogs.path_lists = {{fx.outside / "clip.mp4"}};

  auto reply = fx.call("import_universe_assets", {{"universePath", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(paths_of(*reply), std::vector<std::string>{".orvanel/assets/video/clip-2.mp4"});
  EXPECT_EQ(read_text(fx.vault / ".orvanel/assets/video/clip.mp4"), "old clip");
  // `exists` follows links, and this path is the link's target: it would exist if the copy had
  // been written through the link.
  EXPECT_FALSE(fs::exists(fx.outside / "planted.mp4"));

  // A data folder that links outside the universe receives nothing.
  testing::TempDir elsewhere;
  // The data folder itself is real and the link sits one level lower, so checking only the first
  // folder below the universe would not be enough.
  fs::create_directories(fx.vault / "other/.orvanel");
  fs::create_symlink(elsewhere.path(), fx.vault / "other/.orvanel/assets");
  fx.dialogs.path_lists = {{fx.outside / "clip.mp4"}};
  auto escaped = fx.call("import_universe_assets", {{"universePath", fx.at("other")}});
  ASSERT_FALSE(escaped);
  EXPECT_EQ(escaped.error(), "Resolved path is outside the vault.");
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// The writer every import goes through, with its folder a link: followed while it stays inside,
// refused when it leads out, and nothing lands outside while the link flips between the two.
TEST(AssetImportWriter, AFolderSwappedForALinkOutReceivesNothing) {
  testing::TempDir universe_dir, outside_dir;
  const auto universe = universe_dir.path();
  const auto outside = outside_dir.path();
  fs::create_directories(universe / "real");
  // The second argument is the error text given back when a path leads out, as the refusal below
  // shows.
  auto root = base::Beneath::open(universe, "outside");
  ASSERT_TRUE(root) << root.error();
  const auto fill = [](int fd) { return base::write_all(fd, "copy"); };
  // Maps a try number to a name: 0 gives "a.png", 1 gives "a-1.png".
  const auto named = [](unsigned n) { return n == 0 ? std::string("a.png") : "a-" + std::to_string(n) + ".png"; };

  fs::create_symlink(outside, universe / "away");
  auto refused = root->create_under_free_name("away/image", 0644, fill, named);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "outside");
  EXPECT_TRUE(fs::is_empty(outside));

  fs::create_symlink(universe / "real", universe / "inside");
  // No "image" folder exists yet under "real", so success also shows that the writer creates
  // missing folders behind the link.
  auto placed = root->create_under_free_name("inside/image", 0644, fill, named);
  ASSERT_TRUE(placed) << placed.error();
  EXPECT_EQ(placed->name, "a.png");
  EXPECT_EQ(placed->info.st_size, 4);
  EXPECT_EQ(read_text(universe / "real/image/a.png"), "copy");

  // The folder flips between a folder inside and a link out while copies are made through it.
  fs::create_directories(universe / "real/flip");
  fs::create_symlink(universe / "real/flip", universe / "flip");
  std::atomic<bool> stop = false;
  std::thread flipper([&] {
    const auto link = universe / "flip";
    const auto staged = universe / ".flip-next";
    for (bool out = false; !stop; out = !out) {
      // Error codes instead of exceptions: one that left this thread's function would end the
      // whole test program.
      std::error_code ec;
      fs::remove(staged, ec);
      // Built under a spare name and renamed over the old link, so "flip" is never absent.
      // Removing and remaking it in place would leave a gap in which the writer could find no link
      // at all.
      fs::create_symlink(out ? outside : universe / "real/flip", staged, ec);
      ::rename(staged.c_str(), link.c_str());  // swapped in one step
    }
  });
  int landed = 0;
  for (int round = 0; round < 300; ++round) {
    // A round may succeed or be refused, depending on where the link points at that moment; both
    // are fine. Nothing here may return early, because destroying a thread that was not joined
    // ends the program.
    if (root->create_under_free_name("flip/image", 0644, fill, named)) ++landed;
  }
  // Must come before the join, since the flipper loops until it sees the flag.
  stop = true;
  flipper.join();
  EXPECT_TRUE(fs::is_empty(outside)) << "nothing lands outside, no staging file either";
  // The file count must equal the successes: fewer would mean a copy lost or overwritten, more a
  // staging file left behind. If no round succeeded, the folder may never have been made, hence
  // the check.
  EXPECT_EQ(fs::exists(universe / "real/flip/image") ? names_in(universe / "real/flip/image").size() : 0u,
            static_cast<size_t>(landed));
}

TEST(ImportUniverseAssets, TwoImportsAtOnceNeverTakeTheSameName) {
  UniverseFixture fx;
  constexpr int kRounds = 12;
  for (int side = 0; side < 2; ++side) {
    // The same file name with different contents, so the sides compete for names and the copies
    // can still be told apart.
    write_text(fx.outside / std::to_string(side) / "Shot.png", "shot from side " + std::to_string(side));
  }
  auto import_from = [&](int side) {
    // Each side answers its own dialog, so the two run truly side by side.
    platform::PresetDialogs dialogs;
    for (int i = 0; i < kRounds; ++i) dialogs.path_lists.push_back({fx.outside / std::to_string(side) / "Shot.png"});
    bridge::CommandEnv env{fx.config, fx.scope, dialogs, fx.opener, fx.trash, fx.credentials, fx.http};
    testing::InlineExecutor executor;
    for (int i = 0; i < kRounds; ++i) {
      // Read straight after `dispatch` returns, which works because the inline executor finishes
      // the command before then.
      std::optional<bridge::Reply> reply;
      fx.dispatcher.dispatch("import_universe_assets", {{"universePath", fx.vault_text()}}, env, executor,
                             [&](bridge::Reply r) { reply = std::move(r); });
      // A failed assertion leaves only this lambda and so ends one side; the other carries on, and
      // the counts below then fail too.
      ASSERT_TRUE(reply && *reply) << (reply ? reply->error() : "no reply");
    }
  };
  std::thread left(import_from, 0), right(import_from, 1);
  left.join();
  right.join();

  const auto folder = fx.vault / ".orvanel/assets/image";
  // Two sides of 12 rounds make 24 distinct names. A name given out twice would leave fewer files.
  EXPECT_EQ(names_in(folder).size(), 2u * kRounds);
  std::map<std::string, int> contents;
  for (const auto& name : names_in(folder)) ++contents[read_text(folder / name)];
  // Twelve whole copies from each side: a mixed or cut-off file would appear as an extra key.
  EXPECT_EQ(contents, (std::map<std::string, int>{{"shot from side 0", kRounds}, {"shot from side 1", kRounds}}));
}

TEST(ImportSceneImages, CopiesOnePngOrJpegWithALowerCaseNumberedExtension) {
  UniverseFixture fx;
  write_text(fx.outside / "Photo.PNG", "photo");
  write_text(fx.outside / "anim.gif", "gif");
  // This command takes a single path per dialog, not a list. The five answers serve the two
  // successful calls and then the loop's three labels, in that order.
  fx.dialogs.paths = {fx.outside / "Photo.PNG", fx.outside / "Photo.PNG", fx.outside / "anim.gif",
                      fx.outside / "missing.png", std::nullopt};
  const Json args = {{"universePath", fx.vault_text()}};

  auto first = fx.call("import_scene_images", args);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->dump(), Json::array({{{"name", "Photo.PNG"},
                                         {"path", ".orvanel/assets/image/Photo.PNG"},
                                         {"kind", "image"},
                                         {"extension", "png"},
                                         {"size", 5}}})
                               .dump());
  auto second = fx.call("import_scene_images", args);
  ASSERT_TRUE(second) << second.error();
  // Unlike the universe import, which gave "Photo-1.PNG", a numbered copy gets a lower-case
  // extension here; the first copy keeps the picked name unchanged.
  EXPECT_EQ(paths_of(*second), std::vector<std::string>{".orvanel/assets/image/Photo-1.png"});

  for (const char* quietly_empty : {"a gif", "a missing file", "a cancel"}) {
    auto none = fx.call("import_scene_images", args);
    ASSERT_TRUE(none) << quietly_empty << ": " << none.error();
    EXPECT_EQ(*none, Json::array()) << quietly_empty;
  }
  // The three empty replies must also have left nothing on disk, so only the two photos remain.
  EXPECT_EQ(names_in(fx.vault / ".orvanel/assets/image"), (std::vector<std::string>{"Photo-1.png", "Photo.PNG"}));
}

}  // namespace
}  // namespace vorne
