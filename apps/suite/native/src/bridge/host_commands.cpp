#include "bridge/host_commands.hpp"

#include <system_error>

#include "bridge/bound.hpp"

namespace vorne::bridge {

bool path_exists(const std::filesystem::path& path) {
  std::error_code ec;
  (void)std::filesystem::status(path, ec);
  return !ec;
}

namespace {

constexpr CommandEntry kHostCommands[] = {
    // The one command that may name any path: it answers only whether the path exists (the page
    // marks recent universes that are gone), reads and writes nothing, and costs one stat.
    {"path_exists", Runs::on_main_thread, bound<path_exists, arg::text<"path">>},
};

}  // namespace

std::span<const CommandEntry> host_command_entries() { return kHostCommands; }

}  // namespace vorne::bridge
