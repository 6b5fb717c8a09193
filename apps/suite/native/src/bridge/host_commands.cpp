#include "bridge/host_commands.hpp"

#include <system_error>

namespace vorne::bridge {

bool path_exists(const std::filesystem::path& path) {
  std::error_code ec;
  (void)std::filesystem::status(path, ec);
  return !ec;
}

namespace {

Result<Job> prepare_path_exists(const Args& args, CommandEnv&) {
  auto path = args.text("path");
  if (!path) return fail(path.error());
  return Job([path = std::move(*path)]() -> Reply { return Json(path_exists(path)); });
}

constexpr CommandEntry kHostCommands[] = {
    {"path_exists", Runs::on_main_thread, prepare_path_exists},
};

}  // namespace

std::span<const CommandEntry> host_command_entries() { return kHostCommands; }

}  // namespace vorne::bridge
