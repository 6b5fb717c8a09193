/*
 * Checks the configuration code at four levels: the built app config, version parsing and
 * ordering, the glob matcher on bare strings, and an asset scope asked about real files. The scope
 * test uses the same two patterns the config test expects, so the glob table explains most of its
 * answers; links, missing files and relative paths need the disk. Each test builds its own values,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "command_env_fixture.hpp"
#include "config/app_config.hpp"
#include "config/asset_scope.hpp"

namespace vorne::config {
namespace {

TEST(AppConfig, CarriesTheProductWindowAndScope) {
  auto config = build_app_config();
  // An ASSERT, because every check below dereferences the result; a failed build stops here and
  // prints its error.
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->product_name, "Orvanel Vorne");
  EXPECT_EQ(config->version_text, "0.2.0");
  EXPECT_EQ(config->version, (SemanticVersion{0, 2, 0, ""}));
  EXPECT_FALSE(config->identifier.empty());
  EXPECT_EQ(config->package_name, "orvanel-vorne-suite");
  EXPECT_EQ(config->window.label, "main");
  EXPECT_EQ(config->window.title, "Orvanel Vorne");
  EXPECT_EQ(config->window.width, 1440);
  EXPECT_EQ(config->window.height, 920);
  EXPECT_EQ(config->window.min_width, 1100);
  EXPECT_EQ(config->window.min_height, 720);
  EXPECT_TRUE(config->window.centred);
  EXPECT_EQ(config->asset_scope, (std::vector<std::string>{"$HOME/**", "$HOME/**/.orvanel/**"}));
  EXPECT_EQ(config->dev_url, "http://127.0.0.1:5180");
}

TEST(SemanticVersion, ParsesAndOrders) {
  // Refused forms: a missing third number, a leading zero, letters for numbers, and a hyphen with
  // no pre-release text after it.
  EXPECT_FALSE(parse_semantic_version("1.2"));
  EXPECT_FALSE(parse_semantic_version("1.02.3"));
  EXPECT_FALSE(parse_semantic_version("a.b.c"));
  EXPECT_FALSE(parse_semantic_version("1.2.3-"));
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  // Numbers compare as numbers, in pre-release parts too: 10 beats 9 and beta.10 beats beta.2,
  // though as text "10" sorts first. A release beats its own pre-releases, a longer pre-release
  // beats its prefix, and equal versions are not newer.
  for (auto [candidate, current, newer] : std::initializer_list<Case>{
           {"0.2.1", "0.2.0", true},
           {"0.10.0", "0.9.9", true},
           {"0.2.0", "0.2.0", false},
           {"0.1.9", "0.2.0", false},
           {"0.2.0", "0.2.0-beta.2", true},
           {"0.2.0-beta.2", "0.2.0", false},
           {"0.2.0-beta.10", "0.2.0-beta.2", true},
           {"0.2.0-beta", "0.2.0-alpha", true},
           {"0.2.0-alpha.1", "0.2.0-alpha", true},
           {"v1.0.0+build.5", "0.9.0", true},
       }) {
    auto a = parse_semantic_version(candidate), b = parse_semantic_version(current);
    ASSERT_TRUE(a && b) << candidate << " " << current;
    EXPECT_EQ(is_newer(*a, *b), newer) << candidate << " vs " << current;
  }
}

TEST(Glob, WildcardsNeverMatchHiddenComponents) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  // A component starting with a dot matches only where the pattern spells it out: `.orvanel`
  // passes, but `.hidden` before it would have to be covered by `**`. That `**` may also stand for
  // no component at all, as in `/h/.orvanel/assets/map.png`.
  for (auto [pattern, path, matches] : std::initializer_list<Case>{
           {"/h/**", "/h/notes/a.md", true},
           {"/h/**", "/h/.ssh/id_rsa", false},
           {"/h/**", "/h/notes/.git/config", false},
           {"/h/**/.orvanel/**", "/h/world/.orvanel/assets/map.png", true},
           {"/h/**/.orvanel/**", "/h/.orvanel/assets/map.png", true},
           {"/h/**/.orvanel/**", "/h/world/.other/assets/map.png", false},
           {"/h/**/.orvanel/**", "/h/.hidden/.orvanel/x.png", false},
           {"/h/*.md", "/h/a.md", true},
           {"/h/*.md", "/h/.a.md", false},
           {"/h/?.md", "/h/ab.md", false},
           {"/h/**", "/elsewhere/a.md", false},
       }) {
    EXPECT_EQ(glob_matches(pattern, path), matches) << pattern << " ~ " << path;
  }
}

TEST(AssetScope, ServesHomeAndOrvanelFoldersButNothingThroughLinksOrOutside) {
  testing::TempDir home, outside;
  // The parent folders must come first: a stream does not create them, and a file that was never
  // written would be refused as missing, whatever rule the check is about.
  auto touch = [](const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  };
  touch(home.path() / "world/.orvanel/assets/map.png");
  touch(home.path() / "world/notes/a.md");
  touch(home.path() / ".ssh/id_rsa");
  touch(outside.path() / "secret.txt");
  touch(outside.path() / "universe/.orvanel/assets/x.png");
  std::filesystem::create_symlink(outside.path() / "secret.txt", home.path() / "world/link.txt");
  std::filesystem::create_symlink(home.path() / ".ssh/id_rsa", home.path() / "world/key");

  AssetScope scope({"$HOME/**", "$HOME/**/.orvanel/**"}, home.path());
  EXPECT_TRUE(scope.allows(home.path() / "world/notes/a.md"));
  EXPECT_TRUE(scope.allows(home.path() / "world/.orvanel/assets/map.png"));
  EXPECT_FALSE(scope.allows(home.path() / ".ssh/id_rsa"));
  EXPECT_FALSE(scope.allows(home.path() / "world/notes/../../.ssh/id_rsa"));
  EXPECT_FALSE(scope.allows(home.path() / "world/link.txt")) << "a link must not lead outside";
  EXPECT_FALSE(scope.allows(home.path() / "world/key")) << "a link must not reach a hidden file";
  EXPECT_FALSE(scope.allows(home.path() / "world/notes/missing.md"));
  EXPECT_FALSE(scope.allows("world/notes/a.md")) << "relative paths are never served";
  EXPECT_FALSE(scope.allows(outside.path() / "universe/.orvanel/assets/x.png"));

  // The same path was refused just above, so the change in the answer comes from this call alone.
  scope.allow_folder(outside.path() / "universe");
  EXPECT_TRUE(scope.allows(outside.path() / "universe/.orvanel/assets/x.png"));
  EXPECT_FALSE(scope.allows(outside.path() / "secret.txt")) << "widening is limited to the folder";
}

}  // namespace
}  // namespace vorne::config
