#include "commands/vault_snapshot.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include "base/files.hpp"
#include "base/utf8_text.hpp"
#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "commands/folder_walk.hpp"
#include "commands/path_rules.hpp"

namespace vorne::commands {

namespace {

constexpr std::string_view kNotUtf8 = "File is not valid UTF-8 text.";

// Reads and closes `fd` into `content`, judged on the descriptor: a pipe, socket or device is
// refused. 0, or the errno of the failure.
int read_regular_fd(int fd, std::string& content, struct stat& info) {
  content.clear();
  int failure = ::fstat(fd, &info) == 0 ? 0 : errno;
  if (!failure && S_ISDIR(info.st_mode)) failure = EISDIR;
  if (!failure && !S_ISREG(info.st_mode)) failure = EINVAL;
  if (!failure) {
    // Read straight into the string, without first clearing its room. The first room is one byte
    // more than the file's size, so the read that finds the end needs no growth.
    size_t room = info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 1;
    for (bool more = true; more && !failure; room = 4096) {  // the file grew
      const size_t before = content.size();
      content.resize_and_overwrite(before + room, [&](char* data, size_t size) {
        size_t filled = before;
        while (filled < size) {
          ssize_t got = ::read(fd, data + filled, size - filled);
          if (got < 0 && errno == EINTR) continue;
          if (got < 0) {
            failure = errno;
            break;
          }
          if (got == 0) {
            more = false;
            break;
          }
          filled += static_cast<size_t>(got);
        }
        return filled;
      });
    }
  }
  ::close(fd);
  return failure;
}

Result<VaultFile> read_text_fd(int fd, const std::string& path) {
  struct stat info {};
  std::string content;
  if (int failure = read_regular_fd(fd, content, info)) return fail(fs::error_text(failure));
  if (!text::is_valid_utf8(content)) return fail(std::string(kNotUtf8));
  return VaultFile{"", text::display_text(path), std::move(content), false, base::modified_ms(info)};
}

}  // namespace

Result<VaultFile> read_text_file(const std::string& path) {
  // Without blocking: a pipe that took the file's place must not hold the caller.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(fs::error_text(errno));
  return read_text_fd(fd, path);
}

std::optional<std::string> read_text_into(const base::Beneath& root, const std::string& relative, std::string& content,
                                          struct stat& info) {
  auto opened = root.open_at(relative, O_RDONLY | O_NONBLOCK);
  if (!opened) return std::move(opened.error());
  if (int failure = read_regular_fd(opened->release(), content, info)) return fs::error_text(failure);
  if (!text::is_valid_utf8(content)) return std::string(kNotUtf8);
  return std::nullopt;
}

namespace {

// Threads that walk and read at once: a universe of thousands of files is read several times
// faster by a few threads, the page cache feeding each at memory speed.
constexpr size_t kWalkThreads = 6;

// The notes snapshot's rules over the shared walk: hidden entries are left out except the data
// folder, `.brindlewick` folders and everything inside the data folder. Text files are read as the
// walk finds them, on the walk's threads; what they add to the result is joined under a lock and
// put in order after the walk.
class VaultWalker {
 public:
  VaultWalker(const base::Beneath& root, VaultReadResult& result) : root_(root), result_(result) {}

  void walk() {
    walk_folder_in_parallel(
        root_,
        FolderWalk{
            .enter_folder =
                [this](const WalkEntry& entry) {
                  if (!kept(entry)) return false;
                  auto relative = text::display_text(entry.relative);
                  const std::scoped_lock held(lock_);
                  result_.directories.push_back(std::move(relative));
                  return true;
                },
            .visit_file =
                [this](const WalkEntry& entry) {
                  if (kept(entry)) visit_file(entry);
                },
            .error = [this](const std::string& relative, const std::string& message) { error(relative, message); },
            .cycle = [this](const WalkEntry& entry) { error(entry.relative, fs::error_text(ELOOP)); },
            .leads_out =
                [this](const WalkEntry& entry) {
                  if (kept(entry)) error(entry.relative, root_.outside_text());
                },
        },
        kWalkThreads);
  }

 private:
  static bool kept(const WalkEntry& entry) {
    if (entry.name.front() != '.' || entry.name == paths::kDataFolder || entry.name == ".brindlewick") return true;
    // Inside the data folder every entry is kept.
    return entry.relative.starts_with(std::string(paths::kDataFolder) + "/");
  }

  void error(const std::string& relative, std::string message) {
    VaultReadError failure{text::display_text(relative), std::move(message)};
    const std::scoped_lock held(lock_);
    result_.errors.push_back(std::move(failure));
  }

  void add(VaultFile file) {
    const std::scoped_lock held(lock_);
    result_.files.push_back(std::move(file));
  }

  void visit_file(const WalkEntry& entry) {
    auto extension = extension_of(entry.name);
    if (!extension) return;
    if (is_image_extension(*extension)) {
      auto info = entry_metadata(root_, entry);
      add({text::display_text(entry.relative), text::display_text(entry.path), "", true,
           info ? base::modified_ms(*info) : std::nullopt});
      return;
    }
    if (!is_snapshot_text_extension(*extension)) return;
    auto opened = root_.open_at(entry.relative, O_RDONLY | O_NONBLOCK);
    if (!opened) {
      error(entry.relative, std::move(opened.error()));
      return;
    }
    auto file = read_text_fd(opened->release(), entry.path);
    if (!file) {
      error(entry.relative, std::move(file.error()));
      return;
    }
    file->relative_path = text::display_text(entry.relative);
    add(std::move(*file));
  }

  const base::Beneath& root_;
  VaultReadResult& result_;
  std::mutex lock_;
};

}  // namespace

void to_json(Json& json, const VaultFile& file) {
  json = Json{{"relativePath", file.relative_path},
              {"absolutePath", file.absolute_path},
              {"content", file.content},
              {"binary", file.binary},
              {"modifiedMs", json_time(file.modified_ms)}};
}

void to_json(Json& json, const VaultReadError& error) {
  json = Json{{"relativePath", error.relative_path}, {"message", error.message}};
}

Json record_of(std::initializer_list<std::pair<const char*, Json*>> members) {
  Json record = Json::object();
  auto& object = record.get_ref<Json::object_t&>();
  object.reserve(members.size());
  for (auto [key, value] : members) object.emplace_back(key, std::move(*value));
  return record;
}

Json snapshot_json(VaultReadResult&& result) {
  Json files = Json::array();
  files.get_ref<Json::array_t&>().reserve(result.files.size());
  for (auto& file : result.files) {
    Json relative_path = std::move(file.relative_path);
    Json absolute_path = std::move(file.absolute_path);
    Json content = std::move(file.content);
    Json binary = file.binary;
    Json modified_ms = json_time(file.modified_ms);
    files.push_back(record_of({{"relativePath", &relative_path},
                               {"absolutePath", &absolute_path},
                               {"content", &content},
                               {"binary", &binary},
                               {"modifiedMs", &modified_ms}}));
  }
  Json root_path = std::move(result.root_path);
  Json directories = std::move(result.directories);
  Json errors = result.errors;
  return record_of({{"rootPath", &root_path}, {"files", &files}, {"directories", &directories}, {"errors", &errors}});
}

Result<VaultReadResult> index_vault(const std::filesystem::path& root) {
  struct stat info {};
  if (::stat(root.c_str(), &info) != 0) return fail("Vault path does not exist: " + text::display_text(root));
  if (!S_ISDIR(info.st_mode)) return fail("Vault path is not a directory: " + text::display_text(root));

  VaultReadResult result;
  result.root_path = text::display_text(root);
  auto opened = base::Beneath::open(root, std::string(paths::kOutsideVault));
  if (!opened) {
    result.errors.push_back({"", std::move(opened.error())});
    return result;
  }
  VaultWalker(*opened, result).walk();
  // The walk's threads add in no set order; the snapshot is the same whichever thread found what.
  std::ranges::sort(result.files, {}, &VaultFile::relative_path);
  std::ranges::sort(result.directories);
  std::ranges::stable_sort(result.errors, {}, &VaultReadError::relative_path);
  return result;
}

Result<VaultFile> read_vault_file(const paths::RootedTarget& file) {
  // Links are followed only while they stay inside the universe.
  auto opened = file.root.open_at(file.relative, O_RDONLY | O_NONBLOCK);
  if (!opened) return fail(opened.error());
  auto read = read_text_fd(opened->release(), file.target.native());
  if (!read) return read;
  read->relative_path = text::display_text(file.target.filename());
  read->absolute_path = text::display_text(file.target);
  return read;
}

Result<VaultFile> read_vault_file(const std::filesystem::path& path) {
  auto file = read_text_file(path.native());
  if (!file) return file;
  file->relative_path = text::display_text(path.filename());
  file->absolute_path = text::display_text(path);
  file->modified_ms = fs::modified_ms(path);
  return file;
}

}  // namespace vorne::commands
