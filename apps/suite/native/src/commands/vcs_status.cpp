#include "commands/vcs_status.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>

#include "commands/git_error_text.hpp"
#include "commands/utf8_text.hpp"
#include "commands/vcs_repository.hpp"

namespace vorne::vcs {

namespace {

Json optional_text(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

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
  std::ifstream in(git_folder(repository) / "HEAD", std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string head = buffer.str();
  constexpr std::string_view kPrefix = "ref: refs/heads/";
  if (head.size() < 16 || !head.starts_with(kPrefix)) return std::nullopt;
  std::string name = std::string(vorne::text::trim(std::string_view(head).substr(kPrefix.size())));
  if (name.empty() || !vorne::text::is_valid_utf8(name)) return std::nullopt;
  return name;
}

std::pair<size_t, size_t> ahead_behind(git_repository* repository, git_reference* head, const std::string& branch) {
  const git_oid* local = git_reference_target(head);
  if (!local) return {0, 0};
  git::Reference branch_ref, upstream;
  if (git::make(branch_ref, git_branch_lookup, repository, branch.c_str(), GIT_BRANCH_LOCAL) != 0) return {0, 0};
  if (git::make(upstream, git_branch_upstream, branch_ref.get()) != 0) return {0, 0};
  const git_oid* remote = git_reference_target(upstream.get());
  if (!remote) return {0, 0};
  size_t ahead = 0, behind = 0;
  if (git_graph_ahead_behind(&ahead, &behind, repository, local, remote) != 0) return {0, 0};
  return {ahead, behind};
}

}  // namespace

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

  git_status_options options;
  git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
  options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
  options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
  git::StatusList list;
  git::clear_error();
  if (int code = git::make(list, git_status_list_new, repository, &options); code != 0) return git::failure(code);

  size_t count = git_status_list_entrycount(list.get());
  status.files.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const git_status_entry* entry = git_status_byindex(list.get(), i);
    const git_diff_delta* delta = entry->head_to_index ? entry->head_to_index : entry->index_to_workdir;
    if (!delta || !delta->old_file.path || !vorne::text::is_valid_utf8(delta->old_file.path)) continue;
    auto [word, staged] = classify(entry->status);
    VersionControlFile file;
    file.path = delta->old_file.path;
    std::replace(file.path.begin(), file.path.end(), '\\', '/');
    file.status = word;
    file.staged = staged;
    file.binary = holds_zero_byte(folder / delta->old_file.path);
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
    auto [ahead, behind] = ahead_behind(repository, head.get(), *status.branch);
    status.ahead = ahead;
    status.behind = behind;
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
  auto repository = open_repository(folder);
  if (!repository) {
    if (repository.error().find("not initialized") == std::string::npos) return fail(repository.error());
    VersionControlStatus status;
    status.state = "uninitialized";
    status.has_repository = false;
    status.message = repository.error();
    return status;
  }
  return status_of(repository->get(), folder);
}

}  // namespace vorne::vcs
