/*
 * Counts the entries below a folder that stat can resolve, passing over folders that do not open.
 */
#include "raw_stat.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

namespace {

void walk(const std::string& folder, bool at_root, std::size_t& files) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> folders;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    // The prefix counts only at the top, as the recursion passes false: a deeper ".orvanel" folder
    // is still walked.
    if (name == "." || name == ".." || (at_root && name.starts_with(".orvanel"))) continue;
    std::string path = folder + "/" + entry->d_name;
    if (entry->d_type == DT_DIR) {
      folders.push_back(std::move(path));
      continue;
    }
    struct stat info {};
    // stat follows links, so a dangling link is not counted, and a link to a folder counts once
    // without being entered.
    if (::stat(path.c_str(), &info) == 0) ++files;
  }
  ::closedir(dir);
  for (const auto& sub : folders) walk(sub, false, files);
}

}  // namespace

std::size_t raw_stat(const std::string& folder) {
  std::size_t files = 0;
  walk(folder, true, files);
  return files;
}
