#include "commands/folder_walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using commands::FolderWalk;
using commands::WalkEntry;
using testing::write_text;

// What a walk reported, each list sorted: the parallel walk reports in no set order.
struct Seen {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<std::string> cycles;
  std::vector<std::string> errors;

  bool operator==(const Seen&) const = default;
};

template <class Walk>
Seen record(const fs::path& root, Walk&& walk) {
  Seen seen;
  std::mutex lock;
  walk(root.string(), FolderWalk{
                          .enter_folder =
                              [&](const WalkEntry& entry) {
                                const std::scoped_lock held(lock);
                                seen.folders.push_back(entry.relative);
                                return entry.name != "skipped";
                              },
                          .visit_file =
                              [&](const WalkEntry& entry) {
                                EXPECT_EQ(entry.path, root.string() + "/" + entry.relative);
                                const std::scoped_lock held(lock);
                                seen.files.push_back(entry.relative);
                              },
                          .error =
                              [&](const std::string& relative, int) {
                                const std::scoped_lock held(lock);
                                seen.errors.push_back(relative);
                              },
                          .cycle =
                              [&](const WalkEntry& entry) {
                                const std::scoped_lock held(lock);
                                seen.cycles.push_back(entry.relative);
                              },
                      });
  for (auto* list : {&seen.files, &seen.folders, &seen.cycles, &seen.errors}) std::ranges::sort(*list);
  return seen;
}

// A tree wide and deep enough for every thread to take part: nested folders, one folder of many
// files (shared out in parts), a folder the walk is told to skip, and a link back up the descent.
struct WalkTree {
  testing::TempDir dir;
  fs::path root = dir.path();

  WalkTree() {
    for (int region = 0; region < 6; ++region) {
      for (int area = 0; area < 5; ++area) {
        const auto folder = root / ("region " + std::to_string(region)) / ("area " + std::to_string(area));
        for (int note = 0; note < 4; ++note) write_text(folder / ("note " + std::to_string(note) + ".md"), "x");
      }
    }
    for (int note = 0; note < 700; ++note) write_text(root / "big" / ("n" + std::to_string(note) + ".md"), "x");
    write_text(root / "big/skipped/hidden.md", "x");
    fs::create_symlink(root / "region 2", root / "region 2/area 1/back");
    fs::create_symlink(root / "region 3", root / "big/link to region 3");
  }
};

TEST(FolderWalk, InParallelReportsWhatTheDepthFirstWalkReports) {
  WalkTree tree;
  const Seen depth_first = record(tree.root, [](const std::string& root, const FolderWalk& walk) {
    commands::walk_folder(root, walk);
  });
  EXPECT_EQ(depth_first.files.size(), 6u * 5 * 4 + 700 + 20);  // region 3's notes again through the link
  EXPECT_EQ(depth_first.cycles, (std::vector<std::string>{"region 2/area 1/back"}));
  EXPECT_TRUE(std::ranges::find(depth_first.folders, "big/skipped") != depth_first.folders.end());
  for (size_t threads : {1u, 2u, 4u, 16u}) {
    const Seen parallel = record(tree.root, [threads](const std::string& root, const FolderWalk& walk) {
      commands::walk_folder_in_parallel(root, walk, threads);
    });
    EXPECT_EQ(parallel, depth_first) << threads << " threads";
  }
}

TEST(FolderWalk, InParallelAFailingCallbackEndsTheWalkAndIsThrownAgain) {
  WalkTree tree;
  std::atomic<int> visited = 0;
  const FolderWalk walk{
      .enter_folder = [](const WalkEntry&) { return true; },
      .visit_file =
          [&](const WalkEntry&) {
            if (++visited == 50) throw std::runtime_error("no room");
          },
  };
  EXPECT_THROW(commands::walk_folder_in_parallel(tree.root.string(), walk, 4), std::runtime_error);
  EXPECT_LT(visited.load(), 6 * 5 * 4 + 700);
}

}  // namespace
}  // namespace vorne
