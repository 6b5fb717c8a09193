#include "commands/folder_walk.hpp"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace vorne::commands {

namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct Listed {
  std::string name;
  unsigned char type;
};

// A folder to walk: where it is, and the folders on the way to it (to tell a link cycle).
struct Folder {
  std::string path;
  std::string relative;
  std::vector<FolderId> descent;
};

bool list(const FolderWalk& walk, const Folder& folder, std::vector<Listed>& entries) {
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.path.c_str()));
  if (!dir) {
    if (walk.error) walk.error(folder.relative, errno);
    return false;
  }
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0 && walk.error) walk.error(folder.relative, errno);
      return true;
    }
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), entry->d_type});
  }
}

// Visits `folder`'s listed entries in order; `descend(Folder&&)` gets each folder to walk into, at
// its place among them.
template <class Descend>
void visit_entries(const FolderWalk& walk, const Folder& folder, std::span<const Listed> entries, Descend&& descend) {
  for (const auto& listed : entries) {
    std::string path = folder.path + "/" + listed.name;
    std::string child = folder.relative.empty() ? listed.name : folder.relative + "/" + listed.name;
    // Only entries that may be folders are looked at here; plain files cost no extra call.
    struct stat info {};
    bool known = false;
    bool is_folder = listed.type == DT_DIR;
    if (listed.type == DT_DIR || listed.type == DT_LNK || listed.type == DT_UNKNOWN) {
      known = ::stat(path.c_str(), &info) == 0;
      is_folder = is_folder || (known && S_ISDIR(info.st_mode));
    }
    WalkEntry entry{listed.name, path, child, is_folder, known ? &info : nullptr};
    // Pipes, sockets and devices are never visited, whatever their names: opening one can block.
    const bool special = listed.type == DT_FIFO || listed.type == DT_SOCK || listed.type == DT_CHR ||
                         listed.type == DT_BLK || (known && !is_folder && !S_ISREG(info.st_mode));
    if (special) continue;
    if (!is_folder) {
      if (walk.visit_file) walk.visit_file(entry);
      continue;
    }
    if (!walk.enter_folder || !walk.enter_folder(entry)) continue;
    const FolderId id = known ? FolderId{info.st_dev, info.st_ino} : FolderId{0, 0};
    if (known && std::ranges::find(folder.descent, id) != folder.descent.end()) {
      if (walk.cycle) walk.cycle(entry);
      continue;
    }
    std::vector<FolderId> descent = folder.descent;
    descent.push_back(id);
    descend(Folder{std::move(path), std::move(child), std::move(descent)});
  }
}

void walk_depth_first(const FolderWalk& walk, const Folder& folder) {
  std::vector<Listed> entries;
  if (!list(walk, folder, entries)) return;
  visit_entries(walk, folder, entries, [&walk](Folder&& inner) { walk_depth_first(walk, inner); });
}

// The most entries of one folder a thread visits at a time: a folder of thousands of notes is shared out.
constexpr size_t kEntriesPerTask = 128;

// Folders waiting to be walked, taken by a few threads: each lists one and hands on the folders in
// it; a large folder's entries are handed on in parts as well.
class ParallelWalk {
 public:
  ParallelWalk(const FolderWalk& walk, size_t max_threads) : walk_(walk), max_threads_(max_threads) {}

  void run(Folder root) {
    waiting_.push_back({std::make_shared<const Folder>(std::move(root)), nullptr, 0, 0});
    take_tasks();
    threads_.clear();  // joined: every thread has found nothing left to take
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // A folder to list (no entries yet), or a part of one already listed.
  struct Task {
    std::shared_ptr<const Folder> folder;
    std::shared_ptr<const std::vector<Listed>> entries;
    size_t from;
    size_t to;
  };

  void take_tasks() noexcept {
    std::vector<Task> found;
    for (;;) {
      Task task;
      {
        std::unique_lock held(lock_);
        more_.wait(held, [this] { return !waiting_.empty() || busy_ == 0; });
        if (waiting_.empty()) return;
        task = std::move(waiting_.back());
        waiting_.pop_back();
        ++busy_;
      }
      found.clear();
      try {
        run_task(task, found);
      } catch (...) {
        const std::scoped_lock held(lock_);
        if (!failure_) failure_ = std::current_exception();
      }
      {
        const std::scoped_lock held(lock_);
        --busy_;
        if (failure_) {
          waiting_.clear();
        } else {
          std::ranges::move(found, std::back_inserter(waiting_));
          start_threads();
        }
      }
      more_.notify_all();
    }
  }

  void run_task(Task& task, std::vector<Task>& found) {
    if (!task.entries) {
      auto entries = std::make_shared<std::vector<Listed>>();
      if (!list(walk_, *task.folder, *entries)) return;
      task.entries = entries;
      task.from = 0;
      task.to = std::min(entries->size(), kEntriesPerTask);
      for (size_t from = task.to; from < entries->size(); from += kEntriesPerTask) {
        found.push_back({task.folder, task.entries, from, std::min(entries->size(), from + kEntriesPerTask)});
      }
    }
    visit_entries(walk_, *task.folder, std::span(*task.entries).subspan(task.from, task.to - task.from),
                  [&found](Folder&& inner) {
                    found.push_back({std::make_shared<const Folder>(std::move(inner)), nullptr, 0, 0});
                  });
  }

  // Under the lock: a thread more for each task waiting beyond those being run.
  void start_threads() {
    while (threads_.size() + 1 < max_threads_ && waiting_.size() > threads_.size()) {
      try {
        threads_.emplace_back([this] { take_tasks(); });
      } catch (const std::system_error&) {
        max_threads_ = threads_.size() + 1;
      }
    }
  }

  const FolderWalk& walk_;
  size_t max_threads_;
  std::mutex lock_;
  std::condition_variable more_;
  std::vector<Task> waiting_;
  size_t busy_ = 0;
  std::exception_ptr failure_;
  std::vector<std::jthread> threads_;
};

Folder root_folder(const std::string& root) {
  struct stat info {};
  FolderId id{0, 0};
  if (::stat(root.c_str(), &info) == 0) id = {info.st_dev, info.st_ino};
  return {root, "", {id}};
}

}  // namespace

void walk_folder(const std::string& root, const FolderWalk& walk) { walk_depth_first(walk, root_folder(root)); }

void walk_folder_in_parallel(const std::string& root, const FolderWalk& walk, size_t max_threads) {
  const size_t threads = std::min<size_t>(max_threads, std::max(1u, std::thread::hardware_concurrency()));
  ParallelWalk(walk, std::max<size_t>(1, threads)).run(root_folder(root));
}

}  // namespace vorne::commands
