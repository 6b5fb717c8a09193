/*
 * Forwards renames to the base layer's descriptor call, with AT_FDCWD resolving relative paths
 * from the working directory.
 */
#include "commands/file_io.hpp"

#include <fcntl.h>

namespace vorne::fs {

Result<RenameOutcome> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return base::rename_no_replace_at(AT_FDCWD, from.native(), AT_FDCWD, to.native());
}

}  // namespace vorne::fs
