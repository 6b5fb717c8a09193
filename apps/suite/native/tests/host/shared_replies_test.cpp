// The memory files a large reply crosses in: the whole text, byte for byte, in descriptors that a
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

// Pieces go into files of their own (a few to a file past the most the module takes); read back in
// order, the files hold the joined text.
TEST(SharedReplies, TheMemoryFilesHoldTheWholeTextInOrder) {
  std::string large(3 << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
  std::vector<std::string> many;
  for (size_t i = 0; i < host::kMaxSharedReplyFiles + 37; ++i) many.push_back(std::to_string(i) + ",");
  const std::vector<std::pair<std::vector<std::string>, size_t>> cases = {
      {{}, 1},
      {{std::string()}, 1},
      {{"{\"ok\":true}", "\n[\"files\",1]"}, 2},
      {{large, "", "tail", large}, 4},
      {many, host::kMaxSharedReplyFiles},
  };
  for (const auto& [pieces, file_count] : cases) {
    std::string text;
    for (const auto& piece : pieces) text += piece;
    auto files = host::pieces_in_memory_files(pieces);
    ASSERT_TRUE(files) << files.error();
    EXPECT_EQ(files->size(), file_count);
    std::string joined;
    for (const auto& file : *files) {
      joined += read_back(file.get());
      EXPECT_TRUE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC);
    }
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
}  // namespace vorne
