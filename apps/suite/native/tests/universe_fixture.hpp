#pragma once
// A temporary universe folder reached through the real dispatcher, and small file helpers.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "child_process.hpp"
#include "command_env_fixture.hpp"
#include "commands/file_io.hpp"
#include "test_files.hpp"

namespace vorne::testing {

// A file's modification time as replies carry it.
inline std::uint64_t time_of(const std::filesystem::path& path) {
  return static_cast<std::uint64_t>(*vorne::fs::modified_ms(path));
}

struct UniverseFixture : CommandEnvFixture {
  TempDir vault_dir;
  TempDir outside_dir;  // a folder that no universe command may touch
  std::filesystem::path vault = vault_dir.path();
  std::filesystem::path outside = outside_dir.path();

  std::string vault_text() const { return vault.string(); }
  std::string at(const std::filesystem::path& relative) const { return (vault / relative).string(); }
};

// The universe as the user opened it in this run: its files may be read and saved by absolute
// path. `outside` never is.
struct OpenedUniverseFixture : UniverseFixture {
  OpenedUniverseFixture() { scope.allow_folder(vault); }
};


// Runs `check` in a child process whose writes fail past `bytes` bytes of any file, as a full disk
// would make them fail halfway.
inline std::string with_file_size_limit(rlim_t bytes, const std::function<std::string()>& check) {
  return in_child_process([&]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return check();
  });
}

// Permission checks mean nothing to root: the check runs as the unprivileged "nobody" user.
inline std::string as_unprivileged_user(const std::function<std::string()>& check) {
  return in_child_process([&]() -> std::string {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "could not drop privileges";
    return check();
  });
}

}  // namespace vorne::testing
