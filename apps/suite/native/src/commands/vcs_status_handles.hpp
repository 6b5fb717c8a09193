#pragma once
// Repository handles kept open per universe for the status list, so that a status does not pay
// for opening the repository and parsing its index each time. libgit2 re-reads a kept index only
// when its file has changed, and every other command writes through handles of its own.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/git_handles.hpp"
#include "base/result.hpp"

namespace vorne::vcs {

// The handles of one repository. A libgit2 repository serves one thread at a time, so a status
// holds `busy` while it uses them and gives each of its threads a handle of its own. All handles
// share the first one's index: it is parsed once, on the status's own thread, and the other
// threads only read it (each reader works on its own copy of the entry list).
struct StatusHandles {
  std::mutex busy;
  std::string git_dir;
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<git::Repository> handles;

  // At least `count` open handles, opened on first need; each one opened after the first is given
  // `shared` as its index instead of reading its own.
  Result<void> reserve(size_t count, git_index* shared = nullptr);
};

// The kept handles of the repository at `git_dir`, made anew when the git folder is no longer the
// one they were opened on (deleted, or made again). A few repositories are kept at most.
Result<std::shared_ptr<StatusHandles>> status_handles(const std::string& git_dir);

// Closes every kept handle.
void forget_status_handles();

}  // namespace vorne::vcs
