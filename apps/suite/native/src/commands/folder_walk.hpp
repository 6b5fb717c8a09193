#pragma once
// The depth-first walk under every whole-folder command: each folder is listed whole before its
// entries are visited (so no folder stays open during the descent), folders are told apart with
// links followed, and a link back to a folder on the current descent is reported, never entered.
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorne::commands {

struct WalkEntry {
  std::string_view name;        // the name as listed (bytes)
  const std::string& path;      // the root joined with `relative`
  const std::string& relative;  // root-relative, '/'-separated, bytes as listed
  bool is_folder;               // links followed
  const struct stat* info;      // metadata through links, when the walk had to read it (else null)
};

struct FolderWalk {
  // Called before a folder's contents; true walks into it.
  std::function<bool(const WalkEntry&)> enter_folder;
  std::function<void(const WalkEntry&)> visit_file;
  // A folder that cannot be listed, or a listing that broke off: the folder's relative path and errno.
  std::function<void(const std::string& relative, int error)> error;
  // A folder `enter_folder` accepted that lies on the current descent already (a link cycle).
  std::function<void(const WalkEntry&)> cycle;
};

// Walks below `root` (an existing folder, given without a trailing slash). Order within a folder is
// the order the system lists it in.
void walk_folder(const std::string& root, const FolderWalk& walk);

// The same walk on up to `max_threads` threads (the caller's among them): folders are listed and
// their entries visited side by side, a large folder's in parts. The callbacks run on all of them,
// concurrently and in no set order. The first exception a callback throws ends the walk and is
// thrown again here.
void walk_folder_in_parallel(const std::string& root, const FolderWalk& walk, size_t max_threads);

}  // namespace vorne::commands
