/*
 * Opens, reads and replaces files relative to one folder descriptor, leaving it to the kernel to
 * judge whether a path leaves that folder. EXDEV is the internal signal for a path that leads out:
 * it triggers one attempt to resolve the links by hand, and if it remains, callers turn it into
 * the stored outside sentence. Writes first settle on an open parent folder and a final name, then
 * use PendingReplace to fill a temporary file, flush it and give it that name. The free functions
 * at the end do similar work on ordinary paths, without confinement.
 */
#include "base/beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <iterator>
#include <vector>

namespace vorne::base {

namespace {

// Bounds the link following in each walker here, so two links that name each other cannot keep one
// running forever.
constexpr int kMaxLinkHops = 40;

// Drops empty parts, "." and the root slash, so "/a/./b/" gives "a" and "b". A ".." is kept,
// because the callers decide what it means.
std::vector<std::string> components(const std::filesystem::path& relative) {
  std::vector<std::string> parts;
  for (const auto& part : relative) {
    if (!part.empty() && part != "." && part != "/") parts.push_back(part.native());
  }
  return parts;
}

// Kernels before openat2: component by component, refusing every link on the way (ELOOP then
// reads as leaving the folder). A ".." never reaches here: relative paths are checked before.
int open_by_components(int root, const std::vector<std::string>& parts, int flags, mode_t mode) {
  // A duplicate, so that moving `current` down the walk closes only descriptors owned here and
  // never the caller's root.
  UniqueFd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!current) return -1;
  if (parts.empty()) return ::openat(root, ".", flags, mode);
  // Every name but the last is opened as a folder relative to the one before it. For "a/b/c" the
  // loop opens a, then b, and c is opened from b afterwards with the caller's flags.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "..") {
      errno = EXDEV;
      return -1;
    }
    int next = ::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      if (errno == ELOOP) errno = EXDEV;
      return -1;
    }
    current.reset(next);
  }
  if (parts.back() == "..") {
    errno = EXDEV;
    return -1;
  }
  int fd = ::openat(current.get(), parts.back().c_str(), flags | O_NOFOLLOW, mode);
  if (fd < 0 && errno == ELOOP) errno = EXDEV;
  return fd;
}

int open_beneath(int root, const std::filesystem::path& relative, int flags, mode_t mode) {
  // openat2 fails on an empty path, so "." stands for the root.
  const std::string text = relative.empty() ? std::string(".") : relative.native();
  struct open_how how {};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  // RESOLVE_BENEATH makes the kernel answer EXDEV when ".." climbs above the root or a link is
  // absolute, even an absolute link that points back inside. open_inside makes up for that last
  // case. The second flag refuses the descriptor links found under /proc.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd = ::syscall(SYS_openat2, root, text.c_str(), &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  // ENOSYS means the kernel has no openat2, and EPERM can come from a system call filter that does
  // not know it. Any other error is the real answer and goes back with errno untouched.
  if (errno != ENOSYS && errno != EPERM) return -1;
  return open_by_components(root, components(relative), flags | O_CLOEXEC, mode);
}

}  // namespace

// Keeps the root both as given and in canonical form, because an absolute link inside may spell it
// either way. The descriptor does the confining; the two paths serve only to translate such links
// into relative ones.
Result<Beneath> Beneath::open(const std::filesystem::path& root, std::string outside) {
  UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return fail(error_text(errno));
  std::error_code ec;
  auto canonical = std::filesystem::canonical(root, ec);
  if (ec) return fail(ec.message());
  return Beneath(std::move(fd), root, std::move(canonical), std::move(outside));
}

std::optional<std::filesystem::path> Beneath::resolve_links(const std::filesystem::path& relative) const {
  std::vector<std::string> done;
  std::deque<std::string> todo;
  for (auto& part : components(relative)) todo.push_back(std::move(part));
  const auto joined = [&] {
    std::filesystem::path path;
    for (const auto& part : done) path /= part;
    return path;
  };
  for (int hops = 0; !todo.empty();) {
    std::string part = std::move(todo.front());
    todo.pop_front();
    if (part == "..") {
      // With nothing left to pop, ".." would climb above the root. Otherwise dropping the last
      // name is enough, since links were already replaced before names entered `done`.
      if (done.empty()) {
        errno = EXDEV;
        return std::nullopt;
      }
      done.pop_back();
      continue;
    }
    // The parent is opened beneath the root again for each name, so even this inspection does not
    // look outside. O_PATH suffices because the folder is only used as a starting point for
    // lookups.
    UniqueFd parent(open_beneath(fd_.get(), joined(), O_PATH | O_DIRECTORY, 0));
    struct stat info {};
    if (!parent || ::fstatat(parent.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
      done.push_back(std::move(part));  // not there (yet) or no link: taken as written
      continue;
    }
    if (++hops > kMaxLinkHops) {
      errno = ELOOP;
      return std::nullopt;
    }
    // For a link st_size is normally the length of its target, but some file systems, /proc among
    // them, report 0; 4096 bytes are set aside then.
    std::string leads_to(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
    ssize_t length = ::readlinkat(parent.get(), part.c_str(), leads_to.data(), leads_to.size());
    if (length < 0) return std::nullopt;
    leads_to.resize(static_cast<size_t>(length));
    std::filesystem::path next(leads_to);
    if (next.is_absolute()) {
      // With the root /srv/box, a target /srv/box/a/f becomes "a/f", while /srv/other becomes
      // "../other" and counts as outside. The canonical spelling is tried first, then the one the
      // caller gave.
      auto inside = next.lexically_normal().lexically_relative(canonical_);
      if (inside.empty() || *inside.begin() == "..") inside = next.lexically_normal().lexically_relative(root_);
      if (inside.empty() || *inside.begin() == "..") {
        errno = EXDEV;
        return std::nullopt;
      }
      // An absolute target starts again from the root, so the names walked so far no longer apply.
      // A relative one continues from the link's folder, which is what `done` holds.
      done.clear();
      next = inside;
    }
    auto parts = components(next);
    // Pushed last part first, so that they come off the front of the list in their proper order.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_front(*it);
  }
  return joined();
}

// Only EXDEV leads to the second attempt; other errors are returned as they are. The resolved path
// is merely a suggestion: it goes through open_beneath again, so a link changed in the meantime is
// still judged at the moment of opening.
int Beneath::open_inside(const std::filesystem::path& relative, int flags, mode_t mode) const {
  int fd = open_beneath(fd_.get(), relative, flags, mode);
  if (fd >= 0 || errno != EXDEV) return fd;
  auto resolved = resolve_links(relative);
  if (!resolved) return -1;
  return open_beneath(fd_.get(), *resolved, flags, mode);
}

Result<UniqueFd> Beneath::open_at(const std::filesystem::path& relative, int flags, mode_t mode) const {
  UniqueFd fd(open_inside(relative, flags, mode));
  if (!fd) return fail(errno == EXDEV ? outside_ : error_text(errno));
  return fd;
}

Result<UniqueFd> Beneath::folder(const std::filesystem::path& relative, bool create) const {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY;
  UniqueFd fd(open_inside(relative, kFlags, 0));
  if (fd) return fd;
  // Creation is considered only when something is missing. A path that leads out or lacks
  // permission fails here before any folder is made.
  if (errno != ENOENT || !create) return fail(errno == EXDEV ? outside_ : error_text(errno));
  // Created one level at a time, each inside the folder the walk has just opened.
  UniqueFd parent(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
  std::filesystem::path reached;
  for (const auto& part : components(relative)) {
    reached /= part;
    UniqueFd next(open_inside(reached, kFlags, 0));
    if (!next && errno == ENOENT) {
      // The new folder is a single name under the descriptor opened in the previous step. EEXIST
      // is accepted because another process may have made the entry in between, and the reopening
      // below then decides whether it is usable as a folder. The process umask narrows 0777.
      if (::mkdirat(parent.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return fail(error_text(errno));
      next.reset(open_inside(reached, kFlags, 0));
    }
    if (!next) return fail(errno == EXDEV ? outside_ : error_text(errno));
    parent = std::move(next);
  }
  return parent;
}

Result<UniqueFd> Beneath::open_regular(const std::filesystem::path& relative) const {
  // Without O_NONBLOCK, opening a pipe for reading would wait for a writer before the type check
  // could refuse it. The type is then read from the open descriptor, so the file that was checked
  // is the file that is returned.
  auto fd = open_at(relative, O_RDONLY | O_NONBLOCK);
  if (!fd) return fd;
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0) return fail(error_text(errno));
  if (S_ISDIR(info.st_mode)) return fail(error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(error_text(EINVAL));
  return fd;
}

std::optional<struct stat> Beneath::metadata(const std::filesystem::path& relative, bool follow) const {
  struct stat info {};
  // An empty path has no last name to look up, so the root's own descriptor answers for it.
  if (relative.empty() || !relative.has_filename()) {
    if (::fstat(fd_.get(), &info) != 0) return std::nullopt;
    return info;
  }
  auto parent = open_at(relative.parent_path(), O_PATH | O_DIRECTORY);
  if (!parent) return std::nullopt;
  if (::fstatat(parent->get(), relative.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  // The first lookup describes a link as itself. When following, the link is opened through
  // open_at, so a dangling link or one that leads outside gives nullopt.
  if (follow && S_ISLNK(info.st_mode)) {
    auto fd = open_at(relative, O_PATH);
    if (!fd || ::fstat(fd->get(), &info) != 0) return std::nullopt;
  }
  return info;
}

// Each pass opens the parent folder and looks at the last name without following it. A missing
// entry or one that is no link settles the place; a link replaces `relative` with its target and
// the loop starts over. If docs/note.txt links to "../notes/n.txt", the second pass works on
// "notes/n.txt".
Result<Beneath::Place> Beneath::place_of(const std::filesystem::path& requested, bool create_parents) const {
  std::filesystem::path relative = requested.lexically_normal();
  for (int hops = 0;; ++hops) {
    // A path that ends in a slash or normalizes to "." names a folder, which cannot be replaced by
    // a file.
    if (!relative.has_filename() || relative.filename() == "." || relative.filename() == "..") {
      return fail(error_text(EISDIR));
    }
    auto parent = folder(relative.parent_path(), create_parents);
    if (!parent) return fail(parent.error());
    std::string name = relative.filename().native();
    struct stat info {};
    if (::fstatat(parent->get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
      return Place{std::move(*parent), relative.parent_path(), std::move(name)};
    }
    // A link in the file's place: the file it names is replaced, as long as that stays inside.
    if (hops >= kMaxLinkHops) return fail(error_text(ELOOP));
    std::string leads_to(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
    ssize_t length = ::readlinkat(parent->get(), name.c_str(), leads_to.data(), leads_to.size());
    if (length < 0) return fail(error_text(errno));
    leads_to.resize(static_cast<size_t>(length));
    std::filesystem::path next(leads_to);
    if (next.is_absolute()) {
      auto inside = next.lexically_normal().lexically_relative(canonical_);
      if (inside.empty() || *inside.begin() == "..") inside = next.lexically_normal().lexically_relative(root_);
      if (inside.empty() || *inside.begin() == "..") return fail(outside_);
      next = inside;
    } else {
      // A relative target counts from the folder that holds the link. Any ".." still in front
      // after normalizing has climbed above the root: a link a/l to "../../x" gives "../x" and is
      // refused.
      next = (relative.parent_path() / next).lexically_normal();
      if (!next.empty() && *next.begin() == "..") return fail(outside_);
    }
    relative = next;
  }
}

Result<void> Beneath::replace_file(const std::filesystem::path& requested, std::optional<mode_t> mode, const Fill& fill,
                                   bool create_parents) const {
  auto place = place_of(requested, create_parents);
  if (!place) return fail(std::move(place.error()));
  return replace_in_folder(place->folder.get(), place->name, mode, fill);
}

// Works in groups so that the number of open files stays bounded: 300 files make groups of 128,
// 128 and 44. Within a group all files are written, then all flushed, then renamed in order, and
// finally each folder is flushed once. `placed` therefore always counts an unbroken run from the
// first file.
ReplaceFilesOutcome Beneath::replace_files(std::span<const FileText> files) const {
  ReplaceFilesOutcome outcome;
  const auto stop = [&](size_t index, std::string why) {
    outcome.failure = std::move(why);
    outcome.failed = files[index].relative;
  };
  for (size_t first = 0; first < files.size() && !outcome.failure; first += kReplaceFilesAtOnce) {
    const size_t end = std::min(files.size(), first + kReplaceFilesAtOnce);
    // Each folder is opened once per group; the pending files point into these descriptors.
    struct Folder {
      std::filesystem::path relative;
      UniqueFd fd;
      std::vector<std::string> names;  // put in place in this group
    };
    std::vector<Folder> folders;
    // Declared after `folders` so that it is destroyed first: a dropped PendingReplace may still
    // need its folder's descriptor to remove a hidden name.
    std::vector<PendingReplace> pending;
    pending.reserve(end - first);
    for (size_t index = first; index < end; ++index) {
      auto place = place_of(files[index].relative, true);
      if (!place) {
        // Leaves only the loop over this group. The files started before this one are still
        // flushed and put in place below.
        stop(index, std::move(place.error()));
        break;
      }
      // Files in the same folder share the descriptor opened for the first of them; the one just
      // opened for a later file closes at the end of this pass.
      auto known = std::ranges::find(folders, place->relative_folder, &Folder::relative);
      if (known == folders.end()) {
        folders.push_back({std::move(place->relative_folder), std::move(place->folder), {}});
        known = std::prev(folders.end());
      }
      const std::string_view bytes = files[index].bytes;
      auto started = PendingReplace::start(known->fd.get(), place->name, std::nullopt,
                                           [&](int fd) { return write_all(fd, bytes); });
      if (!started) {
        stop(index, std::move(started.error()));
        break;
      }
      // Lets the disk start on this file while the next ones are being written, so the flushes
      // below have less left to wait for.
      started->start_writeback();
      pending.push_back(std::move(*started));
      known->names.push_back(std::move(place->name));
    }
    // Every file of the group is flushed before the first is put in place, so a failure leaves
    // the files after it as they were and each written file whole.
    for (size_t at = 0; at < pending.size(); ++at) {
      if (auto flushed = pending[at].flush(); !flushed) {
        // This may overwrite a failure recorded while starting a later file, which is right
        // because the earlier file is where the save now stops. The failed file and those after it
        // are dropped, and their destructors clean up.
        stop(first + at, std::move(flushed.error()));
        while (pending.size() > at) pending.pop_back();
        break;
      }
    }
    for (size_t at = 0; at < pending.size(); ++at) {
      if (auto placed = pending[at].put_in_place(); !placed) {
        stop(first + at, std::move(placed.error()));
        break;
      }
      ++outcome.placed;
    }
    // Runs after a failure too, since files already renamed still need their folder flushed. An
    // earlier failure is kept over one found here.
    for (const auto& folder : folders) {
      remove_stale_temporaries(folder.fd.get(), folder.names);
      if (auto flushed = flush_folder(folder.fd.get()); !flushed && !outcome.failure) {
        outcome.failure = std::move(flushed.error());
        outcome.failed = folder.relative;
      }
    }
  }
  return outcome;
}

Result<void> Beneath::replace_file(const std::filesystem::path& relative, std::string_view bytes,
                                   bool create_parents) const {
  return replace_file(
      relative, std::nullopt, [&](int fd) { return write_all(fd, bytes); }, create_parents);
}

Result<RenameOutcome> Beneath::rename_no_replace(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) const {
  if (!from.has_filename() || !to.has_filename()) return fail(outside_);
  auto from_folder = folder(from.parent_path(), false);
  if (!from_folder) return fail(from_folder.error());
  auto to_folder = folder(to.parent_path(), false);
  if (!to_folder) return fail(to_folder.error());
  return rename_no_replace_at(from_folder->get(), from.filename().native(), to_folder->get(), to.filename().native());
}

Result<RenameOutcome> Beneath::create_file(const std::filesystem::path& relative, std::string_view bytes) const {
  if (!relative.has_filename()) return fail(outside_);
  auto parent = folder(relative.parent_path(), true);
  if (!parent) return fail(parent.error());
  const std::string name = relative.filename().native();
  auto pending = PendingReplace::start(parent->get(), name, std::nullopt, [&](int fd) { return write_all(fd, bytes); });
  if (!pending) return fail(std::move(pending.error()));
  if (auto flushed = pending->flush(); !flushed) return fail(std::move(flushed.error()));
  auto placed = pending->put_in_place_new(name);
  if (!placed) return fail(std::move(placed.error()));
  // Nothing was put in place, so there is no folder change to flush, and the pending file is
  // discarded on return.
  if (*placed == RenameOutcome::target_exists) return *placed;
  if (auto flushed = flush_folder(parent->get()); !flushed) return fail(std::move(flushed.error()));
  return *placed;
}

Result<Beneath::NewFile> Beneath::create_under_free_name(const std::filesystem::path& relative, mode_t mode,
                                                         const Fill& fill,
                                                         const std::function<std::string(unsigned)>& name_for) const {
  auto parent = folder(relative, true);
  if (!parent) return fail(parent.error());
  // Started under a name of its own: the wanted names may all be taken, even by folders.
  auto pending = PendingReplace::start(parent->get(), ".vorne-import", mode, fill);
  if (!pending) return fail(std::move(pending.error()));
  if (auto flushed = pending->flush(); !flushed) return fail(std::move(flushed.error()));
  // Read before placing, because a successful placement closes the descriptor.
  auto info = pending->metadata();
  if (!info) return fail(std::move(info.error()));
  // A taken name leaves the pending file intact, so the same content is offered under the next one
  // without being written again. The loop has no upper limit, so `name_for` must come to a free
  // name sooner or later.
  for (unsigned n = 0;; ++n) {
    std::string name = name_for(n);
    auto placed = pending->put_in_place_new(name);
    if (!placed) return fail(std::move(placed.error()));
    if (*placed == RenameOutcome::target_exists) continue;
    if (auto flushed = flush_folder(parent->get()); !flushed) return fail(std::move(flushed.error()));
    return NewFile{std::move(name), *info};
  }
}

namespace {

// Through a link, the file the link names is the one replaced; the link stays.
Result<std::filesystem::path> follow_links(const std::filesystem::path& requested) {
  std::error_code ec;
  std::filesystem::path target = requested;
  for (int hops = 0; hops < kMaxLinkHops && std::filesystem::is_symlink(target, ec); ++hops) {
    auto next = std::filesystem::read_symlink(target, ec);
    if (ec) return fail(ec.message());
    // A relative target counts from the folder holding the link, not from the process's current
    // folder.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

Result<void> replace_path(const std::filesystem::path& requested, std::optional<mode_t> mode, const Fill& fill) {
  auto target = follow_links(requested);
  if (!target) return fail(target.error());
  if (!target->has_filename()) return fail(error_text(EISDIR));
  auto folder = target->parent_path();
  // A bare name such as "x.txt" has an empty parent path, which neither of the calls below could
  // use.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message());
  UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_fd) return fail(error_text(errno));
  return replace_in_folder(folder_fd.get(), target->filename().native(), mode, fill);
}

}  // namespace

Result<UniqueFd> open_regular_file(const std::filesystem::path& path) {
  UniqueFd in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!in) return fail(error_text(errno));
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return fail(error_text(errno));
  if (S_ISDIR(info.st_mode)) return fail(error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(error_text(EINVAL));
  return in;
}

Result<void> write_file_atomic(const std::filesystem::path& target, std::string_view bytes) {
  return replace_path(target, std::nullopt, [&](int fd) { return write_all(fd, bytes); });
}

Result<void> copy_file_atomic(const std::filesystem::path& source, const std::filesystem::path& target) {
  auto in = open_regular_file(source);
  if (!in) return fail(in.error());
  struct stat info {};
  if (::fstat(in->get(), &info) != 0) return fail(error_text(errno));
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. The
  // target is replaced only after the whole source has been read, so copying a file onto itself
  // still reads the old content.
  return replace_path(target, info.st_mode & 07777, [&](int out) -> Result<void> {
    return read_chunks(in->get(), [&](const char* data, size_t size) { return write_all(out, {data, size}); });
  });
}

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
  auto in = open_regular_file(path);
  if (!in) return fail(in.error());
  return read_all(in->get());
}

}  // namespace vorne::base
