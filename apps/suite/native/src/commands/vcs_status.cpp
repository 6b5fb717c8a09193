#include "commands/vcs_status.hpp"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

#include "base/json_values.hpp"
#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/git_error_text.hpp"
#include "commands/vcs_repository.hpp"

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
// flags in the list's order. Untracked files are listed one by one; ignored ones never.
Result<std::vector<StatusRow>> status_side(git_repository* repository, git_status_show_t show) {
  git_status_options options;
  git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
  options.show = show;
  options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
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

}  // namespace

Result<std::vector<StatusRow>> status_rows(git_repository* repository) {
  // Both sides at once: the work-tree side (a stat of every tracked file) is the long one, and
  // comparing HEAD's trees with the index takes a quarter of the time again on a large universe.
  // The index side gets a handle of its own, since a libgit2 repository serves one thread at a time;
  // it reads the same index from disk, where every command has saved its changes before this.
  std::string git_dir = git_repository_path(repository);
  auto index_side = [git_dir]() -> Result<std::vector<StatusRow>> {
    git::Repository own;
    git::clear_error();
    if (int code = git::make(own, git_repository_open, git_dir.c_str()); code != 0) return git::failure(code);
    return status_side(own.get(), GIT_STATUS_SHOW_INDEX_ONLY);
  };
  std::future<Result<std::vector<StatusRow>>> staged;
  try {
    staged = std::async(std::launch::async, index_side);
  } catch (const std::system_error&) {
    staged = std::async(std::launch::deferred, index_side);  // no thread to be had: one after the other
  }
  auto work_tree = status_side(repository, GIT_STATUS_SHOW_WORKDIR_ONLY);
  auto index = staged.get();
  if (!index) return fail(index.error());
  if (!work_tree) return fail(work_tree.error());

  // Joined by path as libgit2 pairs the two sides in one list: a path on both sides is one entry
  // carrying both sides' flags. A case-insensitive index orders and pairs paths ignoring case.
  git::Index opened_index;
  bool ignore_case = git::make(opened_index, git_repository_index, repository) == 0 &&
                     (git_index_caps(opened_index.get()) & GIT_INDEX_CAPABILITY_IGNORE_CASE);
  git::clear_error();
  auto compare = [ignore_case](const std::string& a, const std::string& b) {
    return ignore_case ? ::strcasecmp(a.c_str(), b.c_str()) : std::strcmp(a.c_str(), b.c_str());
  };
  std::vector<StatusRow> rows;
  rows.reserve(index->size() + work_tree->size());
  size_t i = 0, w = 0;
  while (i < index->size() || w < work_tree->size()) {
    int order = i == index->size() ? 1 : w == work_tree->size() ? -1 : compare((*index)[i].path, (*work_tree)[w].path);
    if (order < 0) {
      rows.push_back(std::move((*index)[i++]));
    } else if (order > 0) {
      rows.push_back(std::move((*work_tree)[w++]));
    } else {
      rows.push_back(StatusRow{std::move((*index)[i].path), (*index)[i].flags | (*work_tree)[w].flags});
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
    std::array<char, 64 * 1024> chunk;
    for (;;) {
      ssize_t got = ::read(fd, chunk.data(), chunk.size());
      if (got <= 0) break;
      if (std::memchr(chunk.data(), 0, static_cast<size_t>(got))) {
        zero = true;
        break;
      }
    }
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
