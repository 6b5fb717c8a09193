// The asset scheme's file: judged by the object opened, read in pieces from one descriptor.
#include "host/asset_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "child_process.hpp"
#include "command_env_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;

struct Scope {
  testing::TempDir home;
  fs::path inside = home.path() / "universe";
  fs::path outside = home.path() / ".private";  // hidden folders are outside the "$HOME/**" scope
  config::AssetScope scope{{"$HOME/**"}, home.path()};
  Scope() {
    fs::create_directories(inside);
    fs::create_directories(outside);
    std::ofstream(inside / "clip.txt") << "0123456789";
    std::ofstream(outside / "secret.txt") << "secret";
  }
};

// Bytes of address space this process has mapped (the first field of /proc/self/statm, in pages).
std::uint64_t address_space_in_use() {
  std::uint64_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Everything the stream gives until its end, or the error text.
Result<std::string> read_all(GInputStream* stream) {
  std::string out;
  char buffer[4096];
  for (;;) {
    GError* error = nullptr;
    const gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error);
    if (got < 0) {
      std::string text = error->message;
      g_error_free(error);
      return fail(text);
    }
    if (got == 0) return out;
    out.append(buffer, static_cast<size_t>(got));
  }
}

TEST(AssetFile, OnlyRegularFilesWhoseRealPlaceIsInsideAreOpened) {
  Scope s;
  fs::create_symlink(s.outside / "secret.txt", s.inside / "link-out.txt");
  fs::create_directory_symlink(s.outside, s.inside / "folder-out");
  struct Case {
    fs::path requested;
    std::string error;  // empty: opened
  };
  const std::vector<Case> cases = {
      {s.inside / "clip.txt", ""},
      {s.inside / "link-out.txt", host::kOutsideScopeText},
      {s.inside / "folder-out" / "secret.txt", host::kOutsideScopeText},
      {s.outside / "secret.txt", host::kOutsideScopeText},
      {s.inside, host::kOutsideScopeText},
      {s.inside / "missing.txt", host::kOutsideScopeText},
  };
  for (const auto& c : cases) {
    auto file = host::open_asset(s.scope, c.requested);
    if (c.error.empty()) {
      ASSERT_TRUE(file) << c.requested << ": " << file.error();
      EXPECT_EQ(file->size(), 10u);
    } else {
      ASSERT_FALSE(file) << c.requested;
      EXPECT_EQ(file.error(), c.error);
    }
  }
}

TEST(AssetFile, AFolderSwappedForALinkAfterTheCheckServesNothingFromOutside) {
  Scope s;
  // The path was judged while "media" was a folder inside; it is now a link to a folder outside.
  fs::create_directory_symlink(s.outside, s.inside / "media");
  auto file = host::open_judged(s.scope, s.inside / "media" / "secret.txt");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), host::kOutsideScopeText);
  // A link in the last part is never followed.
  fs::create_symlink(s.inside / "clip.txt", s.inside / "clip-link.txt");
  EXPECT_FALSE(host::open_judged(s.scope, s.inside / "clip-link.txt"));
}

TEST(AssetFile, RangesAreReadFromTheSameDescriptorAndAShrunkFileIsAnError) {
  Scope s;
  struct Case {
    std::uint64_t first, length;
    std::string bytes;
  };
  for (const auto& c : std::vector<Case>{{0, 10, "0123456789"}, {2, 3, "234"}, {9, 1, "9"}, {0, 0, ""}}) {
    auto file = host::open_asset(s.scope, s.inside / "clip.txt");
    ASSERT_TRUE(file) << file.error();
    GInputStream* stream = file->take_stream(c.first, c.length);
    auto bytes = read_all(stream);
    g_object_unref(stream);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(*bytes, c.bytes);
  }
  auto file = host::open_asset(s.scope, s.inside / "clip.txt");
  ASSERT_TRUE(file);
  fs::resize_file(s.inside / "clip.txt", 4);
  GInputStream* stream = file->take_stream(0, file->size());
  auto bytes = read_all(stream);
  g_object_unref(stream);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "The file changed while it was read.");
}

TEST(AssetFile, AHugeSparseFileIsStreamedNotLoaded) {
  Scope s;
  const auto huge = s.inside / "huge.bin";
  constexpr std::uint64_t kSize = 64ull << 30;  // 64 GiB, almost all of it holes
  { std::ofstream(huge) << "start"; }
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kSize)), 0);
  // Its head is read with a gigabyte of address space to spare: a reader that loaded the whole file
  // could not even reserve room for it.
  const std::string verdict = testing::in_child_process([&]() -> std::string {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = address_space_in_use() + (1ull << 30);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return "could not limit the address space";
    auto file = host::open_asset(s.scope, huge);
    if (!file) return "open failed: " + file.error();
    if (file->size() != kSize) return "size " + std::to_string(file->size());
    GInputStream* stream = file->take_stream(0, file->size());
    std::string head(1 << 20, '\0');
    gsize got = 0;
    const bool read = g_input_stream_read_all(stream, head.data(), head.size(), &got, nullptr, nullptr);
    g_object_unref(stream);
    if (!read || got != head.size()) return "read " + std::to_string(got) + " bytes";
    return head.starts_with("start") ? "" : "the head is not the file's";
  });
  EXPECT_EQ(verdict, "");
}

}  // namespace
}  // namespace vorne
