/*
 * Walks a folder tree and reads the note and data files to their end, keeping only how many there
 * were and their bytes. raw_read owns the buffer and the totals, and walk hands both down its
 * recursion by reference.
 */
#include "raw_read.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string_view>
#include <vector>

namespace {

// The snapshot reads notes and data files (.md, .json, .yaml); it lists images without reading them.
bool read_by_snapshot(std::string_view name) {
  for (std::string_view extension : {".md", ".json", ".yaml"}) {
    // The strict size test leaves out a file named just ".md", while "a.md" (4 characters against
    // 3) passes.
    if (name.size() > extension.size() && name.ends_with(extension)) return true;
  }
  return false;
}

void walk(const std::string& folder, std::vector<char>& buffer, RawReadTotals& totals) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> folders;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + entry->d_name;
    if (entry->d_type == DT_DIR) {
      folders.push_back(std::move(path));
    } else if (read_by_snapshot(name)) {
      int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t got = 0;
      while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) totals.bytes += static_cast<std::size_t>(got);
      ::close(fd);
      ++totals.files;
    }
  }
  ::closedir(dir);
  // Subfolders wait until this handle is closed, so one directory is open at a time however deep
  // the tree.
  for (const auto& sub : folders) walk(sub, buffer, totals);
}

}  // namespace

RawReadTotals raw_read(const std::string& folder) {
  std::vector<char> buffer(1 << 16);
  RawReadTotals totals;
  walk(folder, buffer, totals);
  return totals;
}
