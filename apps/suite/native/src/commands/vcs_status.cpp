#include "commands/vcs_status.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "base/json_values.hpp"
#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/git_error_text.hpp"
#include "commands/vcs_repository.hpp"
#include "commands/vcs_status_handles.hpp"

namespace vorne::vcs {

namespace {

using base::optional_text;

std::optional<std::string> utf8_or_none(const char* text) {
  if (!text || !vorne::text::is_valid_utf8(text)) return std::nullopt;
  return std::string(text);
}

struct Classified {
  const char* status;
  bool staged;
};

Classified classify(unsigned flags) {
  if (flags & GIT_STATUS_CONFLICTED) return {"conflicted", true};
  if (flags & (GIT_STATUS_INDEX_NEW | GIT_STATUS_WT_NEW)) return {"added", (flags & GIT_STATUS_INDEX_NEW) != 0};
  if (flags & (GIT_STATUS_INDEX_DELETED | GIT_STATUS_WT_DELETED)) {
    return {"deleted", (flags & GIT_STATUS_INDEX_DELETED) != 0};
  }
  if (flags & (GIT_STATUS_INDEX_RENAMED | GIT_STATUS_WT_RENAMED)) {
    return {"renamed", (flags & GIT_STATUS_INDEX_RENAMED) != 0};
  }
  if (flags & (GIT_STATUS_INDEX_MODIFIED | GIT_STATUS_WT_MODIFIED)) {
    return {"modified", (flags & GIT_STATUS_INDEX_MODIFIED) != 0};
  }
  return {"changed", false};
}

// The branch named by the HEAD file of a repository without commits.
std::optional<std::string> unborn_branch(git_repository* repository) {
  auto read = fs::read_file_bytes(git_folder(repository) / "HEAD");
  if (!read) return std::nullopt;
  std::string head = std::move(*read);
  constexpr std::string_view kPrefix = "ref: refs/heads/";
  if (head.size() < 16 || !head.starts_with(kPrefix)) return std::nullopt;
  std::string name = std::string(vorne::text::trim(std::string_view(head).substr(kPrefix.size())));
  if (name.empty() || !vorne::text::is_valid_utf8(name)) return std::nullopt;
  return name;
}

// 0/0 when there is nothing to compare with (no such branch, no upstream, a symbolic target);
// any other failure (a broken object store, say) is the command's error, not a clean answer.
Result<std::pair<size_t, size_t>> ahead_behind(git_repository* repository, git_reference* head,
                                               const std::string& branch) {
  const git_oid* local = git_reference_target(head);
  if (!local) return std::pair<size_t, size_t>{0, 0};
  git::Reference branch_ref, upstream;
  git::clear_error();
  if (int code = git::make(branch_ref, git_branch_lookup, repository, branch.c_str(), GIT_BRANCH_LOCAL); code != 0) {
    if (code != GIT_ENOTFOUND && code != GIT_EINVALIDSPEC) return git::failure(code);
    git::clear_error();
    return std::pair<size_t, size_t>{0, 0};
  }
  if (int code = git::make(upstream, git_branch_upstream, branch_ref.get()); code != 0) {
    if (code != GIT_ENOTFOUND) return git::failure(code);
    git::clear_error();
    return std::pair<size_t, size_t>{0, 0};
  }
  const git_oid* remote = git_reference_target(upstream.get());
  if (!remote) return std::pair<size_t, size_t>{0, 0};
  size_t ahead = 0, behind = 0;
  if (int code = git_graph_ahead_behind(&ahead, &behind, repository, local, remote); code != 0) {
    return git::failure(code);
  }
  return std::pair<size_t, size_t>{ahead, behind};
}

// One side of the status list (index against HEAD, or work tree against index), as path and
// flags in the list's order. Untracked files are listed one by one; ignored ones never. With
// `paths`, only those files and folders (a folder written with its "/") are compared. The caller
// reads the index from disk first: the sides run at once over one shared index, which must not be
// read again under them.
Result<std::vector<StatusRow>> status_side(git_repository* repository, git_status_show_t show,
                                           const std::vector<std::string>& paths = {}) {
  git_status_options options;
  git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
  options.show = show;
  options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS | GIT_STATUS_OPT_NO_REFRESH;
  std::vector<char*> path_list;
  if (!paths.empty()) {
    for (const auto& path : paths) path_list.push_back(const_cast<char*>(path.c_str()));
    options.pathspec = git_strarray{path_list.data(), path_list.size()};
    options.flags |= GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;  // literal paths: no glob, no per-file match
  }
  git::StatusList list;
  git::clear_error();
  if (int code = git::make(list, git_status_list_new, repository, &options); code != 0) return git::failure(code);
  std::vector<StatusRow> rows;
  size_t count = git_status_list_entrycount(list.get());
  rows.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const git_status_entry* entry = git_status_byindex(list.get(), i);
    const git_diff_delta* delta = entry->head_to_index ? entry->head_to_index : entry->index_to_workdir;
    if (!delta || !delta->old_file.path) continue;
    rows.push_back(StatusRow{delta->old_file.path, entry->status});
  }
  return rows;
}

// A file or folder below the work tree, weighted by the tracked files it holds.
struct WorkUnit {
  std::string path;  // without a trailing "/"
  size_t weight = 0;
  bool folder = false;
  bool whole = false;  // nothing inside to share out
};

// The entries directly inside `folder` ("" for the work tree itself): what the index tracks there
// and what is on disk (new files included), weighted by tracked files.
std::vector<WorkUnit> units_inside(git_index* index, const std::string& work_tree, const std::string& folder) {
  std::map<std::string, WorkUnit> found;
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  size_t count = git_index_entrycount(index);
  for (size_t i = 0; i < count; ++i) {
    const git_index_entry* entry = git_index_get_byindex(index, i);
    std::string_view path = entry->path;
    if (!path.starts_with(prefix)) continue;
    std::string_view rest = path.substr(prefix.size());
    size_t slash = rest.find('/');
    auto& unit = found[std::string(rest.substr(0, slash))];
    ++unit.weight;
    if (slash != std::string_view::npos) unit.folder = true;
  }
  if (DIR* listing = ::opendir((work_tree + prefix).c_str())) {
    while (const dirent* item = ::readdir(listing)) {
      std::string_view name = item->d_name;
      if (name == "." || name == ".." || (folder.empty() && name == ".git")) continue;
      auto& unit = found[std::string(name)];
      if (item->d_type == DT_DIR) unit.folder = true;
    }
    ::closedir(listing);
  }
  std::vector<WorkUnit> units;
  units.reserve(found.size());
  for (auto& [name, unit] : found) {
    unit.path = prefix + name;
    units.push_back(std::move(unit));
  }
  return units;
}

// The work tree cut into at most `groups` sets of whole files and folders of about equal weight:
// folders heavier than a share are opened up into what they hold.
std::vector<std::vector<std::string>> work_tree_groups(git_index* index, const std::string& work_tree, size_t groups) {
  std::vector<WorkUnit> units = units_inside(index, work_tree, "");
  const size_t share = std::max<size_t>(1, git_index_entrycount(index) / (groups * 2));
  for (int opened = 0; opened < 256; ++opened) {
    auto heaviest = std::max_element(units.begin(), units.end(), [](const WorkUnit& a, const WorkUnit& b) {
      return (a.folder && !a.whole ? a.weight : 0) < (b.folder && !b.whole ? b.weight : 0);
    });
    if (heaviest == units.end() || !heaviest->folder || heaviest->whole || heaviest->weight <= share) break;
    auto inner = units_inside(index, work_tree, heaviest->path);
    if (inner.empty()) {
      heaviest->whole = true;
      continue;
    }
    units.erase(heaviest);
    std::move(inner.begin(), inner.end(), std::back_inserter(units));
  }
  std::sort(units.begin(), units.end(), [](const WorkUnit& a, const WorkUnit& b) { return a.weight > b.weight; });
  std::vector<std::vector<std::string>> sets(groups);
  std::vector<size_t> loads(groups, 0);
  for (const auto& unit : units) {
    size_t lightest = std::min_element(loads.begin(), loads.end()) - loads.begin();
    loads[lightest] += std::max<size_t>(unit.weight, 1);
    // A folder is named with its "/" (the form libgit2 matches against folders) and also bare,
    // so that a file which took a folder's place is still compared.
    sets[lightest].push_back(unit.path);
    if (unit.folder) sets[lightest].push_back(unit.path + "/");
  }
  std::erase_if(sets, [](const auto& set) { return set.empty(); });
  return sets;
}

// Runs `work` on a thread of its own, or here when no thread is to be had.
template <class F>
auto start(F work) {
  try {
    return std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(work));
  }
}

}  // namespace

Result<std::vector<StatusRow>> status_rows(git_repository* repository) {
  // The handles kept for this repository: one for the index side, one per share of the work tree.
  // The work-tree side is a stat of every tracked file, so it is cut into disjoint sets of paths
  // compared at once on separate handles; comparing HEAD's trees with the index runs beside them.
  // Every handle uses the first handle's index, read here once per call.
  auto kept = status_handles(git_repository_path(repository));
  if (!kept) return fail(kept.error());
  StatusHandles& handles = **kept;
  std::lock_guard busy(handles.busy);
  // libgit2 keeps a kept index as it was when its file is gone (a new repository, or one whose
  // index was removed), so handles without an index file on disk are opened afresh.
  struct stat index_file {};
  if (::stat((std::filesystem::path(handles.git_dir) / "index").c_str(), &index_file) != 0) handles.handles.clear();
  if (auto opened = handles.reserve(1); !opened) return fail(opened.error());

  git::Index opened_index;
  git::clear_error();
  if (int code = git::make(opened_index, git_repository_index, handles.handles[0].get()); code != 0) {
    return git::failure(code);
  }
  git_index* index = opened_index.get();
  git_index_read(index, 0);  // re-read only when the file changed since
  git::clear_error();
  const bool ignore_case = (git_index_caps(index) & GIT_INDEX_CAPABILITY_IGNORE_CASE) != 0;
  const char* work_tree = git_repository_workdir(handles.handles[0].get());
  if (!work_tree) return fail("Bare Git repositories are not supported for universes.");

  const size_t tracked = git_index_entrycount(index);
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  const size_t groups = std::clamp<size_t>(tracked / 1000, 1, threads);
  std::vector<std::vector<std::string>> sets;
  if (groups > 1) sets = work_tree_groups(index, work_tree, groups);
  if (auto opened = handles.reserve(1 + std::max<size_t>(1, sets.size()), index); !opened) {
    return fail(opened.error());
  }

  auto staged = start([&] { return status_side(handles.handles[0].get(), GIT_STATUS_SHOW_INDEX_ONLY); });
  std::vector<std::future<Result<std::vector<StatusRow>>>> shares;
  for (size_t g = 1; g < sets.size(); ++g) {
    shares.push_back(
        start([&, g] { return status_side(handles.handles[1 + g].get(), GIT_STATUS_SHOW_WORKDIR_ONLY, sets[g]); }));
  }
  auto work_tree_rows = sets.empty() ? status_side(handles.handles[1].get(), GIT_STATUS_SHOW_WORKDIR_ONLY)
                                     : status_side(handles.handles[1].get(), GIT_STATUS_SHOW_WORKDIR_ONLY, sets[0]);
  std::optional<std::string> failed;
  if (!work_tree_rows) failed = work_tree_rows.error();
  for (auto& share : shares) {
    auto rows = share.get();
    if (!rows) {
      if (!failed) failed = rows.error();
    } else if (work_tree_rows) {
      std::move(rows->begin(), rows->end(), std::back_inserter(*work_tree_rows));
    }
  }
  auto index_rows = staged.get();
  if (!index_rows) return fail(index_rows.error());
  if (failed) return fail(*failed);

  // Joined by path as libgit2 pairs the two sides in one list: a path on both sides is one entry
  // carrying both sides' flags. A case-insensitive index orders and pairs paths ignoring case.
  auto compare = [ignore_case](const std::string& a, const std::string& b) {
    return ignore_case ? ::strcasecmp(a.c_str(), b.c_str()) : std::strcmp(a.c_str(), b.c_str());
  };
  if (shares.size() > 0) {
    std::sort(work_tree_rows->begin(), work_tree_rows->end(),
              [&](const StatusRow& a, const StatusRow& b) { return compare(a.path, b.path) < 0; });
  }
  auto& index_side = *index_rows;
  auto& work_side = *work_tree_rows;
  std::vector<StatusRow> rows;
  rows.reserve(index_side.size() + work_side.size());
  size_t i = 0, w = 0;
  while (i < index_side.size() || w < work_side.size()) {
    int order = i == index_side.size()  ? 1
                : w == work_side.size() ? -1
                                        : compare(index_side[i].path, work_side[w].path);
    if (order < 0) {
      rows.push_back(std::move(index_side[i++]));
    } else if (order > 0) {
      rows.push_back(std::move(work_side[w++]));
    } else {
      rows.push_back(StatusRow{std::move(index_side[i].path), index_side[i].flags | work_side[w].flags});
      ++i;
      ++w;
    }
  }
  return rows;
}

void to_json(Json& json, const VersionControlFile& file) {
  json = Json::object();
  json["path"] = file.path;
  json["status"] = file.status;
  json["staged"] = file.staged;
  json["binary"] = file.binary;
}

void to_json(Json& json, const VersionControlStatus& status) {
  json = Json::object();
  json["state"] = status.state;
  json["branch"] = optional_text(status.branch);
  json["remote"] = optional_text(status.remote);
  json["remoteUrl"] = optional_text(status.remote_url);
  json["ahead"] = status.ahead;
  json["behind"] = status.behind;
  json["files"] = status.files;
  json["conflicts"] = status.conflicts;
  json["hasRepository"] = status.has_repository;
  json["message"] = optional_text(status.message);
}

bool holds_zero_byte(const std::filesystem::path& path) {
  // O_NOFOLLOW plus the check on the open descriptor: a link, a pipe or a device is never read,
  // so a link to an endless device cannot hold the window.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool zero = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::array<char, kBinaryCheckBytes> head;
    size_t filled = 0;
    while (filled < head.size()) {
      ssize_t got = ::read(fd, head.data() + filled, head.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    zero = std::memchr(head.data(), 0, filled) != nullptr;
  }
  ::close(fd);
  return zero;
}

std::string derive_state(std::uint64_t conflicts, std::uint64_t ahead, std::uint64_t behind, size_t files) {
  if (conflicts > 0) return "conflicted";
  if (ahead == 0 && behind == 0 && files == 0) return "clean";
  if (behind == 0) return ahead == 0 ? "changes" : "ahead";
  return ahead == 0 ? "behind" : "diverged";
}

Result<VersionControlStatus> status_of(git_repository* repository, const std::filesystem::path& folder) {
  VersionControlStatus status;

  auto rows = status_rows(repository);
  if (!rows) return fail(rows.error());
  status.files.reserve(rows->size());
  for (const auto& row : *rows) {
    auto [word, staged] = classify(row.flags);
    VersionControlFile file;
    // Listed as they are: a backslash is an ordinary name character here, and a name that is not
    // UTF-8 shows with replacement characters rather than vanishing from the list.
    file.path = vorne::text::display_text(row.path);
    file.status = word;
    file.staged = staged;
    file.binary = holds_zero_byte(folder / row.path);
    if (file.status == "conflicted") ++status.conflicts;
    status.files.push_back(std::move(file));
  }

  git::Reference head;
  bool head_resolves = git::make(head, git_repository_head, repository) == 0;
  if (head_resolves) {
    status.branch = utf8_or_none(git_reference_shorthand(head.get()));
  } else {
    status.branch = unborn_branch(repository);
  }
  if (head_resolves && status.branch) {
    auto counts = ahead_behind(repository, head.get(), *status.branch);
    if (!counts) return fail(counts.error());
    status.ahead = counts->first;
    status.behind = counts->second;
  }

  git::Remote origin;
  if (git::make(origin, git_remote_lookup, repository, "origin") == 0) {
    status.remote = utf8_or_none(git_remote_name(origin.get()));
    status.remote_url = utf8_or_none(git_remote_url(origin.get()));
  }
  git::clear_error();

  status.state = derive_state(status.conflicts, status.ahead, status.behind, status.files.size());
  return status;
}

Result<VersionControlStatus> repository_status(const std::filesystem::path& folder) {
  auto repository = find_repository(folder);
  if (!repository) return fail(repository.error());
  if (!*repository) {
    VersionControlStatus status;
    status.state = "uninitialized";
    status.has_repository = false;
    status.message = kNotInitialized;
    return status;
  }
  return status_of(repository->value().get(), folder);
}

}  // namespace vorne::vcs
