#pragma once
// The depth-first walk under every whole-folder command: each folder is listed whole before its
// entries are visited (so no folder stays open during the descent), folders are told apart with
// links followed, and a link back to a folder on the current descent is reported, never entered.
// Everything is reached relative to the opened root, as the path rules reach it: a link that stays
// inside is followed, one that leads out is handed to `leads_out` and never followed.
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/beneath.hpp"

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
  // A file to visit; open it through the root (`Beneath::open_at` with `relative`), never by `path`,
  // so that a link switched since the listing cannot lead the read out.
  std::function<void(const WalkEntry&)> visit_file;
  // A folder that cannot be listed, or a listing that broke off: the folder's relative path and why.
  std::function<void(const std::string& relative, const std::string& message)> error;
  // A folder `enter_folder` accepted that lies on the current descent already (a link cycle).
  std::function<void(const WalkEntry&)> cycle;
  // A link that leads out of the root: neither read nor entered (`is_folder` is false, `info` null).
  std::function<void(const WalkEntry&)> leads_out;
};

// The entry's metadata through links inside `root` (the walk's own when it read it); nullopt when
// it cannot be read.
std::optional<struct stat> entry_metadata(const base::Beneath& root, const WalkEntry& entry);

// Walks below `root`. Order within a folder is the order the system lists it in.
void walk_folder(const base::Beneath& root, const FolderWalk& walk);

// The same walk on up to `max_threads` threads (the caller's among them): folders are listed and
// their entries visited side by side, a large folder's in parts. The callbacks run on all of them,
// concurrently and in no set order. Every thread looks at `stop` before each entry: once it is
// requested no further callback starts. The first exception a callback throws requests it, ends
// the walk and is thrown again here.
void walk_folder_in_parallel(const base::Beneath& root, const FolderWalk& walk, size_t max_threads,
                             std::stop_source stop = {});

}  // namespace vorne::commands
