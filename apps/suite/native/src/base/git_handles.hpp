#pragma once
// Owning wrappers for every libgit2 handle the version-control commands hold: each is released
// when it leaves scope, so no failure path can leak a repository, index or object.
#include <git2.h>

#include <memory>

namespace vorne::git {

template <class T, void (*Free)(T*)>
struct HandleFree {
  void operator()(T* handle) const { Free(handle); }
};

template <class T, void (*Free)(T*)>
using Handle = std::unique_ptr<T, HandleFree<T, Free>>;

using Repository = Handle<git_repository, git_repository_free>;
using Index = Handle<git_index, git_index_free>;
using Tree = Handle<git_tree, git_tree_free>;
using Commit = Handle<git_commit, git_commit_free>;
using Reference = Handle<git_reference, git_reference_free>;
using Remote = Handle<git_remote, git_remote_free>;
using StatusList = Handle<git_status_list, git_status_list_free>;
using Signature = Handle<git_signature, git_signature_free>;
using AnnotatedCommit = Handle<git_annotated_commit, git_annotated_commit_free>;
using Blob = Handle<git_blob, git_blob_free>;
using Object = Handle<git_object, git_object_free>;
using ConflictIterator = Handle<git_index_conflict_iterator, git_index_conflict_iterator_free>;

// A library-filled buffer, disposed with its owner.
struct Buffer {
  git_buf value = GIT_BUF_INIT;
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { git_buf_dispose(&value); }
};

// Calls a libgit2 constructor of the form `int f(T** out, args...)` and wraps what it made.
// Answers the library's return code; `out` stays empty on failure.
template <class H, class F, class... A>
int make(H& out, F function, A&&... args) {
  typename H::pointer raw = nullptr;
  int code = function(&raw, std::forward<A>(args)...);
  out.reset(code == 0 ? raw : nullptr);
  return code;
}

}  // namespace vorne::git
