/*
 * Points the repository's remote at a new address, checking folder, repository and address in that
 * order before anything is written, and answers with a freshly read status.
 */
#include "commands/vcs_remote.hpp"

#include "base/utf8_text.hpp"
#include "commands/git_error_text.hpp"
#include "commands/vcs_repository.hpp"

namespace vorne::vcs {

Result<void> validate_remote_url(const std::string& url) {
  std::string trimmed = std::string(text::trim(url));
  if (trimmed.empty()) return fail("A remote URL is required.");
  auto scheme_end = trimmed.find("://");
  if (scheme_end == std::string::npos) return {};  // the scp-like form user@host:path
  std::string_view rest = std::string_view(trimmed).substr(scheme_end + 3);
  std::string_view authority = rest.substr(0, rest.find('/'));
  if (authority.find('@') != std::string_view::npos) return fail("Remote URLs may not contain embedded credentials.");
  return {};
}

Result<VersionControlStatus> vcs_set_remote(const std::string& path, const std::string& remote_url) {
  auto root = require_root(path);
  if (!root) return fail(root.error());
  auto repository = open_repository(*root);
  if (!repository) return fail(repository.error());
  if (auto valid = validate_remote_url(remote_url); !valid) return fail(valid.error());
  std::string url = std::string(text::trim(remote_url));

  git::Remote origin;
  git::clear_error();
  int code = git::make(origin, git_remote_lookup, repository->get(), kRemoteName);
  git::clear_error();
  if (code == 0) {
    // This writes the repository's configuration and leaves the loaded `origin` as it was;
    // status_of looks the remote up again, so its answer reads the stored address.
    code = git_remote_set_url(repository->get(), kRemoteName, url.c_str());
  } else {
    code = git::make(origin, git_remote_create, repository->get(), kRemoteName, url.c_str());
  }
  if (code != 0) return git::failure(code);
  return status_of(repository->get(), *root);
}

}  // namespace vorne::vcs
