/*
 * Lists the conflicts of a merge, settles them one file at a time and commits the result. The
 * conflict entries in the index are the source: conflict_list turns them into texts, and
 * vcs_resolve_conflict writes the chosen text to the work tree, stages it and answers with a fresh
 * list. Once the list is empty, vcs_complete_merge hands the index to create_commit, which finds
 * the second parent through pending_merge_head. Each command opens the repository anew, so only
 * what is on disk carries over from one to the next.
 */
#include "commands/vcs_merge.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/json_values.hpp"
#include "base/utf8_text.hpp"
#include "bridge/args.hpp"
#include "commands/file_io.hpp"
#include "commands/git_error_text.hpp"
#include "commands/path_rules.hpp"
#include "commands/vcs_commit.hpp"
#include "commands/vcs_repository.hpp"

namespace vorne::vcs {

namespace {

using base::optional_text;

// The blob's bytes, or nothing when the entry is absent or its blob cannot be found.
std::optional<std::string> conflict_content(git_repository* repository, const git_index_entry* entry) {
  // A side has no entry when the file does not exist there, for example when one branch deleted
  // what the other changed.
  if (!entry) return std::nullopt;
  git::Blob blob;
  if (git::make(blob, git_blob_lookup, repository, &entry->id) != 0) {
    git::clear_error();
    return std::nullopt;
  }
  const char* bytes = static_cast<const char*>(git_blob_rawcontent(blob.get()));
  // Built with an explicit length because a blob may hold zero bytes, which the binary test in
  // conflict_list looks for.
  return std::string(bytes, static_cast<size_t>(git_blob_rawsize(blob.get())));
}

// A side that is not valid UTF-8 gives no text, so in the reply it looks the same as an absent
// side.
std::optional<std::string> as_text(const std::optional<std::string>& bytes) {
  if (!bytes || !text::is_valid_utf8(*bytes)) return std::nullopt;
  return bytes;
}

}  // namespace

void to_json(Json& json, const VersionControlConflict& conflict) {
  json = Json::object();
  json["path"] = conflict.path;
  json["binary"] = conflict.binary;
  json["base"] = optional_text(conflict.base);
  json["local"] = optional_text(conflict.local);
  json["remote"] = optional_text(conflict.remote);
}

Result<ResolveConflictRequest> decode_resolve_request(const Json& json) {
  if (!json.is_object()) return fail(bridge::describe_mismatch(json, "struct ResolveConflictRequest"));
  ResolveConflictRequest request;
  // The strategy is taken as any text here; vcs_resolve_conflict refuses the ones it does not
  // know.
  for (auto [key, target] : {std::pair{"path", &request.path}, std::pair{"strategy", &request.strategy}}) {
    auto text = bridge::record_text(json, key);
    if (!text) return fail(text.error());
    *target = std::move(*text);
  }
  // Missing and null both leave the content unset. An empty string is kept as content, so a manual
  // resolution can make the file empty.
  if (auto it = json.find("content"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return fail(bridge::describe_mismatch(*it, "a string"));
    request.content = it->get<std::string>();
  }
  return request;
}

Result<std::vector<VersionControlConflict>> conflict_list(git_repository* repository) {
  // Declared before the iterator, which walks this index, so that the iterator is freed first.
  git::Index index;
  git::ConflictIterator iterator;
  git::clear_error();
  if (int code = git::make(index, git_repository_index, repository); code != 0) return git::failure(code);
  if (int code = git::make(iterator, git_index_conflict_iterator_new, index.get()); code != 0) {
    return git::failure(code);
  }
  std::vector<VersionControlConflict> conflicts;
  for (;;) {
    const git_index_entry *ancestor = nullptr, *ours = nullptr, *theirs = nullptr;
    int code = git_index_conflict_next(&ancestor, &ours, &theirs, iterator.get());
    if (code == GIT_ITEROVER) break;
    // A failing step is an error: the iterator need not have moved on, so skipping could spin.
    if (code != 0) return git::failure(code);
    // Whichever side exists gives the path: the ancestor is null when both branches added the
    // file, and ours is null when it was deleted here.
    const git_index_entry* named = ancestor ? ancestor : ours ? ours : theirs;
    if (!named) continue;
    VersionControlConflict conflict;
    // As the status lists it: backslashes are name characters here.
    conflict.path = text::display_text(std::string_view(named->path));
    auto base = conflict_content(repository, ancestor);
    auto local = conflict_content(repository, ours);
    auto remote = conflict_content(repository, theirs);
    // Separate from the UTF-8 test: a side with an invalid byte but no zero byte loses its text
    // without marking the conflict binary, while valid UTF-8 with a zero byte in it marks the
    // conflict and keeps its text.
    for (const auto* side : {&base, &local, &remote}) {
      if (*side && std::memchr(side->value().data(), 0, side->value().size())) conflict.binary = true;
    }
    conflict.base = as_text(base);
    conflict.local = as_text(local);
    conflict.remote = as_text(remote);
    conflicts.push_back(std::move(conflict));
  }
  git::clear_error();
  return conflicts;
}

// Answers nothing when MERGE_HEAD is absent, unreadable or malformed, or names a commit that
// cannot be found. The caller decides whether that is an error, as create_commit does for a merge.
std::optional<git::Commit> pending_merge_head(git_repository* repository) {
  auto read = fs::read_file_bytes(git_folder(repository) / "MERGE_HEAD");
  if (!read) return std::nullopt;
  std::string id = std::string(text::trim(*read));
  git_oid oid;
  // Only a full id of 40 hex digits is taken. The usual 41 bytes with the newline are trimmed to
  // 40 and pass, while a shortened id or two ids on two lines, 81 bytes, do not.
  if (id.size() != GIT_OID_HEXSZ || git_oid_fromstrn(&oid, id.c_str(), id.size()) != 0) {
    git::clear_error();
    return std::nullopt;
  }
  git::Commit commit;
  if (git::make(commit, git_commit_lookup, repository, &oid) != 0) {
    git::clear_error();
    return std::nullopt;
  }
  return commit;
}

Result<std::vector<VersionControlConflict>> vcs_conflicts(const std::string& path) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto repository = open_repository(*root);
  if (!repository) return fail(repository.error());
  return conflict_list(repository->get());
}

// The path, the conflict and the chosen text are all checked before anything is written, so a
// refused request leaves the work tree and the index as they were.
Result<std::vector<VersionControlConflict>> vcs_resolve_conflict(const std::string& path,
                                                                 const ResolveConflictRequest& request) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto relative = paths::normalize_repository_path(request.path);
  if (!relative) return fail(relative.error());
  if (auto inside = paths::ensure_inside(*root, *root / *relative); !inside) return fail(inside.error());
  auto repository = open_repository(*root);
  if (!repository) return fail(repository.error());
  auto conflicts = conflict_list(repository->get());
  if (!conflicts) return fail(conflicts.error());
  // Compared with the path as conflict_list shows it, so the request has to carry the name from
  // that list. A file that is not in conflict is refused rather than overwritten.
  auto conflict = std::find_if(conflicts->begin(), conflicts->end(),
                               [&](const VersionControlConflict& c) { return c.path == relative->native(); });
  if (conflict == conflicts->end()) return fail("The requested file is not in conflict.");

  std::string resolved;
  if (request.strategy == "local") {
    // A side that was deleted or is not UTF-8 has no text to choose; such a conflict can still be
    // settled with the other side or with manual content.
    if (!conflict->local) return fail("The local version is unavailable.");
    resolved = *conflict->local;
  } else if (request.strategy == "remote") {
    if (!conflict->remote) return fail("The remote version is unavailable.");
    resolved = *conflict->remote;
  } else if (request.strategy == "manual") {
    if (!request.content) return fail("Manual conflict resolution needs content.");
    resolved = *request.content;
  } else {
    return fail("Unknown conflict resolution strategy.");
  }

  // Written relative to the opened universe folder, missing parent folders not created.
  auto universe = paths::open_vault(*root);
  if (!universe) return fail(universe.error());
  if (auto written = universe->replace_file(*relative, resolved, false); !written) return fail(written.error());

  git::Index index;
  git::clear_error();
  if (int code = git::make(index, git_repository_index, repository->get()); code != 0) return git::failure(code);
  // Reads the file back from the work tree, so it must follow the write above. Adding the path
  // also removes its conflict entries, and the index write after it makes that last on disk.
  if (int code = git_index_add_bypath(index.get(), relative->c_str()); code != 0) return git::failure(code);
  if (int code = git_index_write(index.get()); code != 0) return git::failure(code);
  return conflict_list(repository->get());
}

// Unlike commit_tree this stages nothing: the commit holds what is in the index, and later edits
// in the work tree stay uncommitted.
Result<VersionControlStatus> vcs_complete_merge(const std::string& path, const std::string& message) {
  std::string trimmed = std::string(text::trim(message));
  if (trimmed.empty()) return fail("A merge commit message is required.");
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto repository = open_repository(*root);
  if (!repository) return fail(repository.error());
  git_repository* repo = repository->get();
  auto conflicts = conflict_list(repo);
  if (!conflicts) return fail(conflicts.error());
  if (!conflicts->empty()) return fail("Resolve all conflicts before completing the merge.");

  git::Index index;
  git::clear_error();
  if (int code = git::make(index, git_repository_index, repo); code != 0) return git::failure(code);
  // The merge kind makes create_commit fail without a HEAD commit or a pending merge head, so
  // calling this outside a merge creates no commit.
  if (auto committed = create_commit(repo, index.get(), trimmed, CommitKind::merge); !committed) {
    return fail(committed.error());
  }
  return status_of(repo, *root);
}

}  // namespace vorne::vcs
