// The whole-folder reads meet links as the single-file commands do: a link that stays inside the
// universe is followed, one that leads out is never read and shows as a read error.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>

#include "base/files.hpp"
#include "bridge/reply_envelope.hpp"
#include "commands/canon_assets.hpp"
#include "commands/path_rules.hpp"
#include "commands/story_files.hpp"
#include "commands/vault_snapshot.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::write_text;

constexpr std::string_view kInside = "inside note\n";

// A universe beside an outside folder, with one link per case. `read` is what the walk shows
// under the link's path; `error` what it reports for it instead.
struct LinkCase {
  const char* link;
  std::string leads_to;  // relative text as written, or an absolute path
  std::optional<std::string> read;
  std::optional<std::string> error;
};

struct LinkedUniverse {
  testing::TempDir universe_dir;
  testing::TempDir outside_dir;
  fs::path universe = universe_dir.path();
  fs::path outside = outside_dir.path();
  std::vector<LinkCase> cases;

  LinkedUniverse() {
    write_text(universe / "real/note.md", kInside);
    write_text(outside / "secret.md", "outside secret\n");
    write_text(outside / "folder/inner.md", "outside secret\n");
    const std::string out(paths::kOutsideVault);
    const std::string up = "../" + outside.filename().string();
    cases = {
        {"file-in.md", (universe / "real/note.md").string(), std::string(kInside), {}},
        {"file-in-relative.md", "real/note.md", std::string(kInside), {}},
        {"file-out.md", (outside / "secret.md").string(), {}, out},
        {"file-out-relative.md", up + "/secret.md", {}, out},
        {"folder-in", (universe / "real").string(), {}, {}},
        {"folder-out", outside.string(), {}, out},
        {"folder-out-relative", up + "/folder", {}, out},
        {"loop.md", "loop.md", {}, base::error_text(ELOOP)},
        {"real/up", universe.string(), {}, base::error_text(ELOOP)},  // back up the descent
        {"dangling.md", "missing.md", {}, base::error_text(ENOENT)},
        {"dangling-out.md", (outside / "missing.md").string(), {}, out},
    };
    for (const auto& c : cases) fs::create_symlink(c.leads_to, universe / c.link);
  }
};

struct Seen {
  std::map<std::string, std::string> files;   // relative path -> content
  std::map<std::string, std::string> errors;  // relative path -> message
};

Seen seen_in(const Json& files, const Json& errors) {
  Seen seen;
  for (const auto& file : files) seen.files[file["relativePath"]] = file["content"];
  for (const auto& error : errors) seen.errors[error["relativePath"]] = error["message"];
  return seen;
}

void expect_cases(const LinkedUniverse& u, const Seen& seen, const char* command) {
  for (const auto& c : u.cases) {
    SCOPED_TRACE(std::string(command) + ": " + c.link);
    if (c.read) {
      EXPECT_EQ(seen.files.count(c.link), 1u);
      if (seen.files.count(c.link)) EXPECT_EQ(seen.files.at(c.link), *c.read);
    }
    if (c.error) {
      EXPECT_EQ(seen.files.count(c.link), 0u);
      ASSERT_EQ(seen.errors.count(c.link), 1u);
      EXPECT_EQ(seen.errors.at(c.link), *c.error);
    } else {
      EXPECT_EQ(seen.errors.count(c.link), 0u);
    }
  }
  // The folder inside is read through its link; nothing from outside shows under any name.
  EXPECT_EQ(seen.files.count("folder-in/note.md"), 1u) << command;
  for (const auto& [path, content] : seen.files) {
    EXPECT_EQ(content.find("outside secret"), std::string::npos) << command << ": " << path;
  }
}

TEST(WalkLinks, IndexVaultFollowsLinksInsideAndReportsLinksOutWithoutReadingThem) {
  LinkedUniverse u;
  auto snapshot = commands::index_vault(u.universe);
  ASSERT_TRUE(snapshot) << snapshot.error();
  const Json reply = commands::snapshot_json(std::move(*snapshot));
  expect_cases(u, seen_in(reply["files"], reply["errors"]), "index_vault");
}

TEST(WalkLinks, ReadUniverseFolderFollowsLinksInsideAndReportsLinksOutWithoutReadingThem) {
  LinkedUniverse u;
  auto reply = commands::read_universe(u.universe);
  ASSERT_TRUE(reply) << reply.error();
  // The file records arrive as ready JSON text; read back as the page reads them.
  const Json parsed = Json::parse(bridge::reply_envelope(reply)).at("value");
  expect_cases(u, seen_in(parsed["files"], parsed["errors"]), "read_universe_folder");
}

TEST(WalkLinks, IndexCanonAssetsListsLinksInsideAndLeavesLinksOutUnread) {
  LinkedUniverse u;
  auto assets = commands::index_canon_assets(u.universe);
  ASSERT_TRUE(assets) << assets.error();
  std::map<std::string, std::optional<std::uint64_t>> sizes;
  for (const auto& asset : *assets) sizes[asset.path] = asset.size;
  for (const auto& c : u.cases) {
    SCOPED_TRACE(c.link);
    const bool leads_out = c.error == std::string(paths::kOutsideVault);
    EXPECT_EQ(sizes.count(c.link), leads_out || fs::path(c.link).extension() != ".md" ? 0u : 1u);
  }
  EXPECT_EQ(sizes.at("file-in.md"), kInside.size());
  EXPECT_EQ(sizes.at("folder-in/note.md"), kInside.size());
  EXPECT_EQ(sizes.at("dangling.md"), std::nullopt);
  for (const auto& [path, size] : sizes) {
    EXPECT_FALSE(path.starts_with("folder-out")) << path;
    EXPECT_EQ(path.find("secret"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace vorne
