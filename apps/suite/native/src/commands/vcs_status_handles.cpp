/*
 * Keeps a short list of repositories with their open handles, shared by all threads under one
 * lock. A lookup may return an entry without handles; the caller takes the entry's own lock and
 * then reserves what it needs. The list lock is not held while handles are opened or used.
 */
#include "commands/vcs_status_handles.hpp"

#include <git2/sys/repository.h>
#include <sys/stat.h>

#include <algorithm>

#include "commands/git_error_text.hpp"

namespace vorne::vcs {

namespace {

constexpr size_t kKeptRepositories = 4;

struct Kept {
  std::mutex lock;
  std::vector<std::shared_ptr<StatusHandles>> recent;  // most recently used last
};

Kept& kept() {
  static Kept instance;
  return instance;
}

}  // namespace

Result<void> StatusHandles::reserve(size_t count, git_index* shared) {
  // Opens only what is missing: with one handle open, a count of 4 opens three more. After a
  // failure the handles already added stay, and a later call goes on from there.
  while (handles.size() < count) {
    git::Repository opened;
    git::clear_error();
    if (int code = git::make(opened, git_repository_open, git_dir.c_str()); code != 0) return git::failure(code);
    if (shared && !handles.empty()) {
      if (int code = git_repository_set_index(opened.get(), shared); code != 0) return git::failure(code);
    }
    handles.push_back(std::move(opened));
  }
  return {};
}

Result<std::shared_ptr<StatusHandles>> status_handles(const std::string& git_dir) {
  struct stat info {};
  if (::stat(git_dir.c_str(), &info) != 0) return fail("The Git folder of this universe cannot be read.");
  auto& store = kept();
  std::lock_guard guard(store.lock);
  auto found = std::find_if(store.recent.begin(), store.recent.end(),
                            [&](const auto& entry) { return entry->git_dir == git_dir; });
  if (found != store.recent.end()) {
    auto entry = *found;
    store.recent.erase(found);
    // On a mismatch the old entry is already off the list, and a new one without handles takes its
    // place below.
    if (entry->device == info.st_dev && entry->inode == info.st_ino) {
      store.recent.push_back(entry);
      return entry;
    }
  }
  auto entry = std::make_shared<StatusHandles>();
  entry->git_dir = git_dir;
  entry->device = info.st_dev;
  entry->inode = info.st_ino;
  if (store.recent.size() >= kKeptRepositories) store.recent.erase(store.recent.begin());
  store.recent.push_back(entry);
  return entry;
}

void forget_status_handles() {
  auto& store = kept();
  std::lock_guard guard(store.lock);
  // A status still using an entry holds a shared pointer to it, so those handles close only when
  // it lets go.
  store.recent.clear();
}

}  // namespace vorne::vcs
