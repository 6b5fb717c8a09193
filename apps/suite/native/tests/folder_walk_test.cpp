#include "commands/folder_walk.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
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

base::Beneath opened(const fs::path& root) {
  auto beneath = base::Beneath::open(root, "out");
  EXPECT_TRUE(beneath) << beneath.error();
  return std::move(*beneath);
}

template <class Walk>
Seen record(const fs::path& root, Walk&& walk) {
  Seen seen;
  std::mutex lock;
  const auto beneath = opened(root);
  walk(beneath, FolderWalk{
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
                        [&](const std::string& relative, const std::string&) {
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
  const Seen depth_first =
      record(tree.root, [](const base::Beneath& root, const FolderWalk& walk) { commands::walk_folder(root, walk); });
  EXPECT_EQ(depth_first.files.size(), 6u * 5 * 4 + 700 + 20);  // region 3's notes again through the link
  EXPECT_EQ(depth_first.cycles, (std::vector<std::string>{"region 2/area 1/back"}));
  EXPECT_TRUE(std::ranges::find(depth_first.folders, "big/skipped") != depth_first.folders.end());
  for (size_t threads : {1u, 2u, 4u, 16u}) {
    const Seen parallel = record(tree.root, [threads](const base::Beneath& root, const FolderWalk& walk) {
      commands::walk_folder_in_parallel(root, walk, threads);
    });
    EXPECT_EQ(parallel, depth_first) << threads << " threads";
  }
}

// Every thread but one is held inside a callback until the walk asks to stop; the last throws.
// Nothing else may start after the stop, however the threads are scheduled: each looks at the
// stop before every entry, not only between its tasks.
TEST(FolderWalk, InParallelAFailingCallbackStopsEveryThreadBeforeItsNextEntry) {
  testing::TempDir dir;
  const size_t threads = std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
  // A folder per thread and more, each with more files than one task takes.
  for (size_t folder = 0; folder < threads * 2; ++folder) {
    for (int note = 0; note < 300; ++note) {
      write_text(dir.path() / ("f" + std::to_string(folder)) / ("n" + std::to_string(note) + ".md"), "x");
    }
  }
  std::stop_source stop;
  std::mutex lock;
  std::condition_variable_any changed;
  size_t arrived = 0;
  std::atomic<int> started_after_stop = 0;
  const FolderWalk walk{
      .enter_folder =
          [&](const WalkEntry&) {
            if (stop.stop_requested()) ++started_after_stop;
            return true;
          },
      .visit_file =
          [&](const WalkEntry&) {
            if (stop.stop_requested()) ++started_after_stop;
            std::unique_lock held(lock);
            if (++arrived == threads) throw std::runtime_error("no room");
            changed.wait(held, stop.get_token(), [] { return false; });
          },
  };
  const auto root = opened(dir.path());
  EXPECT_THROW(commands::walk_folder_in_parallel(root, walk, threads, stop), std::runtime_error);
  EXPECT_TRUE(stop.stop_requested());
  EXPECT_EQ(started_after_stop.load(), 0);
  EXPECT_EQ(arrived, threads);
}

}  // namespace
}  // namespace vorne
