#pragma once
// A folder opened once, and every path below it reached relative to that descriptor without
// following a link out of it. What is judged is what is written: a link switched between a check
// and a write cannot carry the write outside, because there is no second walk from a path text.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/files.hpp"
#include "base/result.hpp"

namespace vorne::base {

struct FileText {
  std::filesystem::path relative;
  std::string_view bytes;
};

struct ReplaceFilesOutcome {
  size_t placed = 0;                   // the first `placed` files hold their new content
  std::optional<std::string> failure;  // why the save stopped there (or could not flush a folder)
  std::filesystem::path failed;        // the file, or folder, the failure is about
};

// How many files replace_files holds open at once.
inline constexpr size_t kReplaceFilesAtOnce = 128;

class Beneath {
 public:
  // Opens `root` (links in the root's own path are followed: it is the folder that was chosen).
  // `outside` is the sentence for any attempt to leave it.
  static Result<Beneath> open(const std::filesystem::path& root, std::string outside);

  const std::filesystem::path& root() const { return root_; }
  int fd() const { return fd_.get(); }
  const std::string& outside_text() const { return outside_; }

  // Opens `relative` ("" is the root) with `flags` (O_CLOEXEC added); links inside that stay
  // inside are followed, anything leading out is refused with the outside sentence.
  Result<UniqueFd> open_at(const std::filesystem::path& relative, int flags, mode_t mode = 0) const;
  // The same without a sentence, for callers that tell failures apart: an empty descriptor with
  // errno set, EXDEV when the way leads out.
  UniqueFd try_open_at(const std::filesystem::path& relative, int flags, mode_t mode = 0) const {
    return UniqueFd(open_inside(relative, flags, mode));
  }

  // The folder at `relative`, each missing folder on the way created when `create`.
  Result<UniqueFd> folder(const std::filesystem::path& relative, bool create) const;

  // A regular file opened for reading; pipes, sockets and devices are refused without blocking.
  Result<UniqueFd> open_regular(const std::filesystem::path& relative) const;

  // The entry's metadata, through links when `follow`; nullopt when there is none.
  std::optional<struct stat> metadata(const std::filesystem::path& relative, bool follow) const;

  // Replaces the file at `relative` as replace_in_folder does, creating missing parent folders when
  // `create_parents`. A link in the file's place is followed while it stays inside: the file it
  // names is replaced and the link kept.
  Result<void> replace_file(const std::filesystem::path& relative, std::optional<mode_t> mode, const Fill& fill,
                            bool create_parents = true) const;
  Result<void> replace_file(const std::filesystem::path& relative, std::string_view bytes,
                            bool create_parents = true) const;

  // Replaces each file as replace_file does, in order, stopping at the first failure; files after
  // it keep their old content. The files are flushed together and each folder once per group of
  // kReplaceFilesAtOnce, rather than each file and its folder one after another.
  ReplaceFilesOutcome replace_files(std::span<const FileText> files) const;

  Result<RenameOutcome> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) const;

  // The file `relative` made with `bytes` (missing folders created) only while no entry has that name,
  // a link included, in one step the kernel checks: target_exists leaves the folder as it was.
  Result<RenameOutcome> create_file(const std::filesystem::path& relative, std::string_view bytes) const;

  // A new file in the folder `relative` (missing folders created) whose content `fill` writes,
  // named `name_for(0)`, else `name_for(1)` ... whichever is free first: an existing entry, even a
  // dangling link, is never replaced. The content is built and flushed where no name points at it.
  struct NewFile {
    std::string name;
    struct stat info;
  };
  Result<NewFile> create_under_free_name(const std::filesystem::path& relative, mode_t mode, const Fill& fill,
                                         const std::function<std::string(unsigned)>& name_for) const;

 private:
  struct Place {
    UniqueFd folder;
    std::filesystem::path relative_folder;
    std::string name;
  };
  // The open folder and name a replacement of `relative` writes, a link in its place followed.
  Result<Place> place_of(const std::filesystem::path& relative, bool create_parents) const;

  // open_beneath, and where the kernel refuses an absolute link the path with its links resolved
  // by hand (absolute ones onto this folder) and opened beneath again.
  int open_inside(const std::filesystem::path& relative, int flags, mode_t mode) const;
  // `relative` with every link on the way replaced by where it leads inside; nullopt (errno set)
  // when one leads out or there are too many.
  std::optional<std::filesystem::path> resolve_links(const std::filesystem::path& relative) const;

  Beneath(UniqueFd fd, std::filesystem::path root, std::filesystem::path canonical, std::string outside)
      : fd_(std::move(fd)), root_(std::move(root)), canonical_(std::move(canonical)), outside_(std::move(outside)) {}

  UniqueFd fd_;
  std::filesystem::path root_;
  std::filesystem::path canonical_;
  std::string outside_;
};

// Writes `bytes` to `target` atomically through replace_in_folder: a link at `target` is followed
// and the file it names replaced; missing parent folders are created. Not confined to any folder.
Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// Copies the regular file `source` byte for byte to `target` the same way; the copy takes the
// source's mode. Pipes and devices are refused without blocking.
Result<void> copy_file_atomic(const std::filesystem::path& source, const std::filesystem::path& target);

// A regular file opened for reading (links followed); a pipe or device is refused without blocking.
Result<UniqueFd> open_regular_file(const std::filesystem::path& path);

// Reads a whole regular file (links followed); a pipe or device is refused without blocking.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace vorne::base
