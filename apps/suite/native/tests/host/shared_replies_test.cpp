// The memory files a large reply crosses in: the whole text, byte for byte, in descriptors that a
// program the host starts does not inherit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bridge/reply_envelope.hpp"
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

// Each piece of a reply's lines goes into a file of its own; read back in order, the files hold the
// lines byte for byte.
TEST(SharedReplies, TheMemoryFilesHoldTheReplysLinesInOrder) {
  Json files = Json::array();
  for (int i = 0; i < 5000; ++i) {
    files.push_back({{"path", std::to_string(i) + ".md"}, {"content", "caf\xc3\xa9 " + std::string(300 + i % 5, 'b')}});
  }
  const std::vector<bridge::Reply> replies = {
      Json{{"files", files}, {"errors", Json::array()}},
      Json{{"files", Json::array({"one"})}},
      fail("Vault path does not exist: /tmp/x"),
  };
  for (const auto& reply : replies) {
    auto written = host::reply_in_memory_files(reply);
    ASSERT_TRUE(written) << written.error();
    std::string joined;
    for (const auto& file : *written) {
      joined += read_back(file.get());
      EXPECT_TRUE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC);
    }
    EXPECT_EQ(joined, bridge::reply_lines(reply, bridge::kReplyLineBytes, bridge::WideText::utf16));
  }
}

}  // namespace
}  // namespace vorne
