// The memory files a large reply crosses in: the whole text, byte for byte, sealed, in descriptors
// that a program the host starts does not inherit; and the word between the host and its module.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/reply_envelope.hpp"
#include "host/shared_replies.hpp"
#include "web_process/collection_choice.hpp"
#include "web_process/reply_protocol.hpp"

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

// The web process may trust a file's size and bytes only when nobody can change them any more: every
// file leaves sealed, and the module's check refuses a file that is not.
TEST(SharedReplies, TheMemoryFilesLeaveSealedAndTheModuleRefusesAnyOther) {
  auto written = host::reply_in_memory_files(Json{{"files", Json::array({"one", "two"})}});
  ASSERT_TRUE(written) << written.error();
  for (const auto& file : *written) {
    const int fd = file.get();
    EXPECT_EQ(reply_protocol::sealed_size(fd), read_back(fd).size());
    EXPECT_EQ(::pwrite(fd, "x", 1, 0), -1);
    EXPECT_NE(::ftruncate(fd, 0), 0);
    EXPECT_NE(::ftruncate(fd, 1 << 20), 0);
    EXPECT_EQ(::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE), -1);  // the seals are sealed too
  }

  const int unsealed = ::memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ASSERT_GE(unsealed, 0);
  ASSERT_EQ(::write(unsealed, "text", 4), 4);
  const int partly = ::memfd_create("partly", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ASSERT_EQ(::fcntl(partly, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK), 0);  // still writable
  const int no_seals = ::memfd_create("no-seals", MFD_CLOEXEC);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  for (int fd : {unsealed, partly, no_seals, pipe_ends[0], -1}) {
    EXPECT_EQ(reply_protocol::sealed_size(fd), std::nullopt) << fd;
  }
  for (int fd : {unsealed, partly, no_seals, pipe_ends[0], pipe_ends[1]}) ::close(fd);
}

// The host and the module each act only on the other's word in their own protocol version; any
// other (an update replaced one of them) leaves large replies on the scheme.
TEST(SharedReplies, OnlyAModuleOfTheSameProtocolVersionIsUsed) {
  const auto version = reply_protocol::kProtocolVersion;
  struct Case {
    const char* name;
    GVariant* parameters;
    bool ready;
  };
  const Case cases[] = {
      {reply_protocol::kReadyMessage, g_variant_new("(u)", version), true},
      {reply_protocol::kReadyMessage, g_variant_new("(u)", version + 1), false},
      {reply_protocol::kReadyMessage, g_variant_new("(u)", version - 1), false},
      {reply_protocol::kReadyMessage, nullptr, false},
      {reply_protocol::kReadyMessage, g_variant_new_uint32(version), false},
      {reply_protocol::kReadyMessage, g_variant_new("(us)", version, "extra"), false},
      {"vorne-shared-replies-ready", nullptr, false},  // the module from before versions
      {"vorne-shared-replies-ready", g_variant_new("(u)", version), false},
      {nullptr, g_variant_new("(u)", version), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].parameters) g_variant_ref_sink(cases[i].parameters);
    EXPECT_EQ(host::SharedReplies::is_ready_message(cases[i].name, cases[i].parameters), cases[i].ready) << i;
    if (cases[i].parameters) g_variant_unref(cases[i].parameters);
  }

  // What the module is handed when the web process starts, and what it makes of a reply message.
  GVariant* init = g_variant_ref_sink(reply_protocol::init_data(true));
  EXPECT_TRUE(reply_protocol::speaks_our_version(init, reply_protocol::kInitFormat));
  EXPECT_FALSE(reply_protocol::speaks_our_version(init, reply_protocol::kReplyFormat));
  g_variant_unref(init);
  GVariant* older_init = g_variant_ref_sink(g_variant_new("(ub)", version - 1, TRUE));
  EXPECT_FALSE(reply_protocol::speaks_our_version(older_init, reply_protocol::kInitFormat));
  g_variant_unref(older_init);
  EXPECT_FALSE(reply_protocol::speaks_our_version(nullptr, reply_protocol::kInitFormat));
  GVariant* old_reply = g_variant_ref_sink(g_variant_new_string("0123"));  // a host from before versions
  EXPECT_FALSE(reply_protocol::speaks_our_version(old_reply, reply_protocol::kReplyFormat));
  g_variant_unref(old_reply);
}

// The engine's synchronous collection only where the host allows it and on an engine version it was
// measured on; everywhere else the public hint.
TEST(SharedReplies, TheSynchronousCollectionOnlyOnMeasuredEnginesWhenAllowed) {
  using reply_protocol::Collection;
  using reply_protocol::EngineVersion;
  const EngineVersion measured = reply_protocol::kMeasuredEngines[0];
  struct Case {
    bool allowed;
    EngineVersion engine;
    Collection expected;
  };
  const Case cases[] = {
      {true, measured, Collection::synchronous},
      {false, measured, Collection::hint},
      {true, {measured.major, measured.minor + 2}, Collection::hint},
      {true, {measured.major, measured.minor - 2}, Collection::hint},
      {true, {measured.major + 1, measured.minor}, Collection::hint},
      {true, {0, 0}, Collection::hint},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(reply_protocol::collection_for(one.allowed, one.engine), one.expected)
        << one.allowed << " " << one.engine.major << "." << one.engine.minor;
  }
  EXPECT_EQ(reply_protocol::collection_for(true, measured, {}), Collection::hint);
}

}  // namespace
}  // namespace vorne
