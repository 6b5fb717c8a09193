#include "commands/folder_walk.hpp"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace vorne::commands {

namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct Listed {
  std::string name;
  unsigned char type;
};

class Walker {
 public:
  explicit Walker(const FolderWalk& walk) : walk_(walk) {}

  void walk(const std::string& folder, const std::string& relative, FolderId id) {
    descent_.push_back(id);
    std::vector<Listed> entries;
    if (list(folder, relative, entries)) visit(folder, relative, entries);
    descent_.pop_back();
  }

 private:
  bool list(const std::string& folder, const std::string& relative, std::vector<Listed>& entries) {
    struct CloseDir {
      void operator()(DIR* dir) const { ::closedir(dir); }
    };
    std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir) {
      if (walk_.error) walk_.error(relative, errno);
      return false;
    }
    for (;;) {
      errno = 0;
      dirent* entry = ::readdir(dir.get());
      if (!entry) {
        if (errno != 0 && walk_.error) walk_.error(relative, errno);
        return true;
      }
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), entry->d_type});
    }
  }

  void visit(const std::string& folder, const std::string& relative, const std::vector<Listed>& entries) {
    for (const auto& listed : entries) {
      const std::string path = folder + "/" + listed.name;
      const std::string child = relative.empty() ? listed.name : relative + "/" + listed.name;
      // Only entries that may be folders are looked at here; plain files cost no extra call.
      struct stat info {};
      bool known = false;
      bool is_folder = listed.type == DT_DIR;
      if (listed.type == DT_DIR || listed.type == DT_LNK || listed.type == DT_UNKNOWN) {
        known = ::stat(path.c_str(), &info) == 0;
        is_folder = is_folder || (known && S_ISDIR(info.st_mode));
      }
      WalkEntry entry{listed.name, path, child, is_folder, known ? &info : nullptr};
      // Pipes, sockets and devices are never visited, whatever their names: opening one can block.
      const bool special = listed.type == DT_FIFO || listed.type == DT_SOCK || listed.type == DT_CHR ||
                           listed.type == DT_BLK || (known && !is_folder && !S_ISREG(info.st_mode));
      if (special) continue;
      if (!is_folder) {
        if (walk_.visit_file) walk_.visit_file(entry);
        continue;
      }
      if (!walk_.enter_folder || !walk_.enter_folder(entry)) continue;
      const FolderId id = known ? FolderId{info.st_dev, info.st_ino} : FolderId{0, 0};
      if (known && std::ranges::find(descent_, id) != descent_.end()) {
        if (walk_.cycle) walk_.cycle(entry);
        continue;
      }
      walk(path, child, id);
    }
  }

  const FolderWalk& walk_;
  std::vector<FolderId> descent_;
};

}  // namespace

void walk_folder(const std::string& root, const FolderWalk& walk) {
  struct stat info {};
  FolderId id{0, 0};
  if (::stat(root.c_str(), &info) == 0) id = {info.st_dev, info.st_ino};
  Walker(walk).walk(root, "", id);
}

}  // namespace vorne::commands
