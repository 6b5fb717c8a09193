// The memory file a large reply crosses in: the whole text, byte for byte, in a descriptor that a
// program the host starts does not inherit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/shared_replies.hpp"

namespace vorne {
namespace {

std::string read_back(int fd) {
  struct stat info {};
  EXPECT_EQ(::fstat(fd, &info), 0);
  std::string text(static_cast<size_t>(info.st_size), '\0');
  EXPECT_EQ(::pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  return text;
}

TEST(SharedReplies, TheMemoryFileHoldsTheWholeText) {
  std::string large(3 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
  const std::vector<std::vector<std::string>> cases = {
      {}, {std::string()}, {"{\"ok\":true}", "\n[\"files\",1]"}, {large}, {large, "", "tail", large}};
  for (const auto& pieces : cases) {
    std::string text;
    for (const auto& piece : pieces) text += piece;
    auto file = host::text_in_memory_file(pieces);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(read_back(file->get()), text);
    EXPECT_TRUE(::fcntl(file->get(), F_GETFD) & FD_CLOEXEC);
  }
}

}  // namespace
}  // namespace vorne
