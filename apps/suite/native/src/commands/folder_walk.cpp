#include "commands/folder_walk.hpp"

#include <dirent.h>
#include <fcntl.h>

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

bool list(const base::Beneath& root, const FolderWalk& walk, const Folder& folder, std::vector<Listed>& entries) {
  struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  auto opened = root.open_at(folder.relative, O_RDONLY | O_DIRECTORY);
  if (!opened) {
    if (walk.error) walk.error(folder.relative, opened.error());
    return false;
  }
  std::unique_ptr<DIR, CloseDir> dir(::fdopendir(opened->get()));
  if (!dir) {
    if (walk.error) walk.error(folder.relative, base::error_text(errno));
    return false;
  }
  opened->release();  // the listing owns it now
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0 && walk.error) walk.error(folder.relative, base::error_text(errno));
      return true;
    }
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), entry->d_type});
  }
}

// Visits `folder`'s listed entries in order until `stop` is requested; `descend(Folder&&)` gets
// each folder to walk into, at its place among them.
template <class Descend>
void visit_entries(const base::Beneath& root, const FolderWalk& walk, const Folder& folder,
                   std::span<const Listed> entries, const std::stop_token& stop, Descend&& descend) {
  for (const auto& listed : entries) {
    if (stop.stop_requested()) return;
    std::string path = folder.path + "/" + listed.name;
    std::string child = folder.relative.empty() ? listed.name : folder.relative + "/" + listed.name;
    // Only entries that may be folders or links are looked at here; plain files cost no extra call.
    struct stat info {};
    bool known = false;
    bool is_folder = listed.type == DT_DIR;
    if (listed.type == DT_DIR || listed.type == DT_LNK || listed.type == DT_UNKNOWN) {
      const base::UniqueFd found = root.try_open_at(child, O_PATH);
      if (!found && errno == EXDEV) {
        if (walk.leads_out) walk.leads_out(WalkEntry{listed.name, path, child, false, nullptr});
        continue;
      }
      known = found && ::fstat(found.get(), &info) == 0;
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

void walk_depth_first(const base::Beneath& root, const FolderWalk& walk, const Folder& folder) {
  std::vector<Listed> entries;
  if (!list(root, walk, folder, entries)) return;
  visit_entries(root, walk, folder, entries, std::stop_token(),
                [&](Folder&& inner) { walk_depth_first(root, walk, inner); });
}

// The most entries of one folder a thread visits at a time: a folder of thousands of notes is shared out.
constexpr size_t kEntriesPerTask = 128;

// Folders waiting to be walked, taken by a few threads: each lists one and hands on the folders in
// it; a large folder's entries are handed on in parts as well.
class ParallelWalk {
 public:
  ParallelWalk(const base::Beneath& root, const FolderWalk& walk, size_t max_threads, std::stop_source stop)
      : root_(root), walk_(walk), max_threads_(max_threads), stop_(std::move(stop)) {}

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
        if (stop_.stop_requested()) waiting_.clear();
        if (waiting_.empty()) return;
        task = std::move(waiting_.back());
        waiting_.pop_back();
        ++busy_;
      }
      found.clear();
      try {
        run_task(task, found);
      } catch (...) {
        {
          const std::scoped_lock held(lock_);
          if (!failure_) failure_ = std::current_exception();
        }
        // The other threads see it before their next entry, not after the rest of their task.
        stop_.request_stop();
      }
      {
        const std::scoped_lock held(lock_);
        --busy_;
        if (stop_.stop_requested()) {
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
      if (stop_.stop_requested() || !list(root_, walk_, *task.folder, *entries)) return;
      task.entries = entries;
      task.from = 0;
      task.to = std::min(entries->size(), kEntriesPerTask);
      for (size_t from = task.to; from < entries->size(); from += kEntriesPerTask) {
        found.push_back({task.folder, task.entries, from, std::min(entries->size(), from + kEntriesPerTask)});
      }
    }
    visit_entries(root_, walk_, *task.folder, std::span(*task.entries).subspan(task.from, task.to - task.from),
                  stop_.get_token(), [&found](Folder&& inner) {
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

  const base::Beneath& root_;
  const FolderWalk& walk_;
  size_t max_threads_;
  std::stop_source stop_;
  std::mutex lock_;
  std::condition_variable more_;
  std::vector<Task> waiting_;
  size_t busy_ = 0;
  std::exception_ptr failure_;
  std::vector<std::jthread> threads_;
};

Folder root_folder(const base::Beneath& root) {
  std::string path = root.root().native();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  FolderId id{0, 0};
  if (::fstat(root.fd(), &info) == 0) id = {info.st_dev, info.st_ino};
  return {std::move(path), "", {id}};
}

}  // namespace

std::optional<struct stat> entry_metadata(const base::Beneath& root, const WalkEntry& entry) {
  if (entry.info) return *entry.info;
  struct stat info {};
  const base::UniqueFd found = root.try_open_at(entry.relative, O_PATH);
  if (!found || ::fstat(found.get(), &info) != 0) return std::nullopt;
  return info;
}

void walk_folder(const base::Beneath& root, const FolderWalk& walk) { walk_depth_first(root, walk, root_folder(root)); }

void walk_folder_in_parallel(const base::Beneath& root, const FolderWalk& walk, size_t max_threads,
                             std::stop_source stop) {
  const size_t threads = std::min<size_t>(max_threads, std::max(1u, std::thread::hardware_concurrency()));
  ParallelWalk(root, walk, std::max<size_t>(1, threads), std::move(stop)).run(root_folder(root));
}

}  // namespace vorne::commands
