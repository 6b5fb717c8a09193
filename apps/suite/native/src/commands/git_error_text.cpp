/*
 * Builds one sentence from libgit2's last error and the return code of the failed call, naming
 * both numbers through tables, and starts the library. The last error belongs to the thread, so
 * the text has to be built on the thread that made the call and before another libgit2 call
 * replaces it.
 */
#include "commands/git_error_text.hpp"

#include <git2.h>
#include <fmt/format.h>

#include <cstdio>
#include <mutex>

namespace vorne::git {

namespace {

std::string class_name(int klass) {
  // The position in the table is the class number, so the order must follow libgit2's: 2 is "Os"
  // and 35 is "Internal", while 36 falls through to "Unknown(36)".
  static constexpr const char* kNames[] = {
      "None",     "NoMemory",  "Os",       "Invalid",   "Reference", "Zlib",     "Repository", "Config",
      "Regex",    "Odb",       "Index",    "Object",    "Net",       "Tag",      "Tree",       "Indexer",
      "Ssl",      "Submodule", "Thread",   "Stash",     "Checkout",  "FetchHead", "Merge",     "Ssh",
      "Filter",   "Revert",    "Callback", "CherryPick", "Describe", "Rebase",   "Filesystem", "Patch",
      "Worktree", "Sha1",      "Http",     "Internal"};
  if (klass >= 0 && klass < static_cast<int>(std::size(kNames))) return kNames[klass];
  return fmt::format("Unknown({})", klass);
}

std::string code_name(int code) {
  switch (code) {
    case GIT_OK: return "Ok";
    case GIT_ERROR: return "GenericError";
    case GIT_ENOTFOUND: return "NotFound";
    case GIT_EEXISTS: return "Exists";
    case GIT_EAMBIGUOUS: return "Ambiguous";
    case GIT_EBUFS: return "BufSize";
    case GIT_EUSER: return "User";
    case GIT_EBAREREPO: return "BareRepo";
    case GIT_EUNBORNBRANCH: return "UnbornBranch";
    case GIT_EUNMERGED: return "Unmerged";
    case GIT_ENONFASTFORWARD: return "NotFastForward";
    case GIT_EINVALIDSPEC: return "InvalidSpec";
    case GIT_ECONFLICT: return "Conflict";
    case GIT_ELOCKED: return "Locked";
    case GIT_EMODIFIED: return "Modified";
    case GIT_EAUTH: return "Auth";
    case GIT_ECERTIFICATE: return "Certificate";
    case GIT_EAPPLIED: return "Applied";
    case GIT_EPEEL: return "Peel";
    case GIT_EEOF: return "Eof";
    case GIT_EINVALID: return "Invalid";
    case GIT_EUNCOMMITTED: return "Uncommitted";
    case GIT_EDIRECTORY: return "Directory";
    case GIT_EMERGECONFLICT: return "MergeConflict";
    case GIT_PASSTHROUGH: return "PassThrough";
    case GIT_ITEROVER: return "IterOver";
    case GIT_RETRY: return "Retry";
    case GIT_EMISMATCH: return "HashsumMismatch";
    case GIT_EINDEXDIRTY: return "IndexDirty";
    case GIT_EAPPLYFAIL: return "ApplyFail";
    case GIT_EOWNER: return "Owner";
    case -37: return "Timeout";  // named by later library versions
    default: return fmt::format("Unknown({})", code);
  }
}

}  // namespace

Result<void> ensure_library() {
  static std::once_flag once;
  static std::string failure_text;
  // Callers that arrive during the first start wait here until it is done, so `failure_text` can
  // be read below without a lock. It is written only inside this block, and an empty text stands
  // for success.
  std::call_once(once, [] {
    int code = git_libgit2_init();
    if (code < 0) {
      failure_text = error_text(code);
      std::fprintf(stderr, "orvanel-vorne: git library initialisation failed (%d): %s\n", code,
                   failure_text.c_str());
    }
  });
  if (!failure_text.empty()) return fail(failure_text);
  return {};
}

void clear_error() { git_error_clear(); }

std::string error_text(int code) {
  const git_error* last = git_error_last();
  // The library may hold no error for this thread, and the fixed sentence then takes the place of
  // its message.
  std::string text = last && last->message ? last->message : "an unknown git error occurred";
  int klass = last ? last->klass : GIT_ERROR_NONE;
  if (klass != GIT_ERROR_NONE) text += fmt::format("; class={} ({})", class_name(klass), klass);
  // Class and code are added only when they tell something: the none class and the generic
  // GIT_ERROR are left out. The message "no such ref" with class 4 and code -3 reads "no such ref;
  // class=Reference (4); code=NotFound (-3)".
  if (code != GIT_ERROR) text += fmt::format("; code={} ({})", code_name(code), code);
  return text;
}

}  // namespace vorne::git
