#include "commands/vault_snapshot.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/files.hpp"
#include "commands/file_io.hpp"
#include "commands/file_kinds.hpp"
#include "base/utf8_text.hpp"

namespace vorne::commands {

namespace {

constexpr std::string_view kDataFolder = ".orvanel";
constexpr std::string_view kNotUtf8 = "File is not valid UTF-8 text.";

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct Entry {
  std::string name;
  unsigned char type;
};

// Opened without blocking and judged on the descriptor: a pipe, socket or device that took the
// file's place is refused, never waited on.
// Reads and closes `fd`.
Result<VaultFile> read_text_fd(int fd, const std::string& path) {
  struct stat info {};
  std::string content;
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
  if (failure) return fail(fs::error_text(failure));
  if (!text::is_valid_utf8(content)) return fail(std::string(kNotUtf8));
  return VaultFile{"", text::display_text(path), std::move(content), false, base::modified_ms(info)};
}

Result<VaultFile> read_text_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(fs::error_text(errno));
  return read_text_fd(fd, path);
}

bool special_file(unsigned char type) {
  return type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK;
}

class VaultWalker {
 public:
  explicit VaultWalker(VaultReadResult& result) : result_(result) {}

  void walk(const std::string& folder, const std::string& relative, FolderId id) {
    descent_.push_back(id);
    walk_entries(folder, relative);
    descent_.pop_back();
  }

 private:
  void error(const std::string& relative, std::string message) {
    result_.errors.push_back({text::display_text(relative), std::move(message)});
  }

  // The whole listing first, so no folder stays open while its sub-folders are walked.
  bool list(const std::string& folder, const std::string& relative, std::vector<Entry>& entries) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      error(relative, fs::error_text(errno));
      return false;
    }
    for (;;) {
      errno = 0;
      dirent* entry = ::readdir(dir);
      if (!entry) {
        if (errno != 0) error(relative, fs::error_text(errno));
        break;
      }
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), entry->d_type});
    }
    ::closedir(dir);
    return true;
  }

  void walk_entries(const std::string& folder, const std::string& relative) {
    std::vector<Entry> entries;
    if (!list(folder, relative, entries)) return;
    const bool in_data_folder =
        relative == kDataFolder || relative.starts_with(std::string(kDataFolder) + "/");
    for (auto& entry : entries) {
      if (entry.name.front() == '.' && entry.name != kDataFolder && entry.name != ".brindlewick" && !in_data_folder) {
        continue;
      }
      std::string path = folder + "/" + entry.name;
      std::string child = relative.empty() ? entry.name : relative + "/" + entry.name;
      struct stat info {};
      bool known = false;
      bool is_folder = entry.type == DT_DIR;
      if (entry.type == DT_DIR || entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
        known = ::stat(path.c_str(), &info) == 0;
        is_folder = is_folder || (known && S_ISDIR(info.st_mode));
      }
      if (is_folder) {
        visit_folder(path, child, known ? FolderId{info.st_dev, info.st_ino} : FolderId{0, 0});
      } else if (!special_file(entry.type) && !(known && !S_ISREG(info.st_mode))) {
        visit_file(path, child, entry.name);
      }
      // Pipes, sockets and devices are no notes, whatever their names: opening one could block.
    }
  }

  void visit_folder(const std::string& path, const std::string& relative, FolderId id) {
    result_.directories.push_back(text::display_text(relative));
    // A link back to a folder on the current descent would be walked forever.
    if (std::ranges::find(descent_, id) != descent_.end()) {
      error(relative, fs::error_text(ELOOP));
      return;
    }
    walk(path, relative, id);
  }

  void visit_file(const std::string& path, const std::string& relative, std::string_view name) {
    auto extension = extension_of(name);
    if (!extension) return;
    if (is_image_extension(*extension)) {
      result_.files.push_back(
          {text::display_text(relative), text::display_text(path), "", true, fs::modified_ms(path)});
      return;
    }
    if (!is_snapshot_text_extension(*extension)) return;
    auto file = read_text_file(path);
    if (!file) {
      error(relative, std::move(file.error()));
      return;
    }
    file->relative_path = text::display_text(relative);
    result_.files.push_back(std::move(*file));
  }

 private:
  VaultReadResult& result_;
  std::vector<FolderId> descent_;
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

namespace {

// An object whose members go into room reserved beforehand. Growing the member list would copy
// the members already in it (their keys are const, so they cannot be moved), note texts included.
Json record_of(std::initializer_list<std::pair<const char*, Json*>> members) {
  Json record = Json::object();
  auto& object = record.get_ref<Json::object_t&>();
  object.reserve(members.size());
  for (auto [key, value] : members) object.emplace_back(key, std::move(*value));
  return record;
}

}  // namespace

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
  return record_of(
      {{"rootPath", &root_path}, {"files", &files}, {"directories", &directories}, {"errors", &errors}});
}

Result<VaultReadResult> index_vault(const std::filesystem::path& root) {
  struct stat info {};
  if (::stat(root.c_str(), &info) != 0) return fail("Vault path does not exist: " + text::display_text(root));
  if (!S_ISDIR(info.st_mode)) return fail("Vault path is not a directory: " + text::display_text(root));

  VaultReadResult result;
  result.root_path = text::display_text(root);
  VaultWalker walker(result);
  std::string base = root.native();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  walker.walk(base, "", FolderId{info.st_dev, info.st_ino});
  std::ranges::stable_sort(result.files, {}, &VaultFile::relative_path);
  std::ranges::sort(result.directories);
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
