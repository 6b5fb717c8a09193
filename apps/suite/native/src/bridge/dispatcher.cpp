#include "bridge/dispatcher.hpp"

#include <fmt/format.h>
#include <memory>

#include "bridge/host_commands.hpp"
#include "commands/brindlewick_commands.hpp"
#include "commands/halvenmoor_commands.hpp"
#include "commands/version_control.hpp"

namespace vorne::bridge {

Dispatcher::Dispatcher(std::vector<CommandSpec> commands) {
  for (const auto& command : commands) {
    if (command.name.size() >= kMinNameLength && command.name.size() <= kMaxNameLength) {
      by_length_[command.name.size()].push_back(command);
    }
  }
}

const CommandSpec* Dispatcher::find(std::string_view name) const {
  if (name.size() < kMinNameLength || name.size() > kMaxNameLength) return nullptr;
  for (const auto& command : by_length_[name.size()]) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

bool Dispatcher::dispatch(std::string_view name, const Json& payload, CommandEnv& env,
                          Executor& executor, Deliver deliver) const {
  const CommandSpec* command = find(name);
  if (!command) return false;
  Args args(command->name, payload);
  auto job = command->prepare(args, env);
  if (!job) {
    deliver(fail(std::move(job.error())));
    return true;
  }
  if (command->runs == Runs::on_main_thread) {
    deliver((*job)());
    return true;
  }
  executor.run_on_worker([&executor, job = std::move(*job), deliver = std::move(deliver)]() mutable {
    auto reply = std::make_shared<Reply>(job());
    executor.run_on_main([reply, deliver = std::move(deliver)] { deliver(std::move(*reply)); });
  });
  return true;
}

std::string not_found_text(std::string_view name) { return fmt::format("Command {} not found", name); }

std::vector<CommandSpec> all_commands() {
  std::vector<CommandSpec> commands;
  for (auto group : {host_command_specs(), commands::halvenmoor_command_specs(),
                     commands::brindlewick_command_specs(), commands::version_control_command_specs()}) {
    commands.insert(commands.end(), group.begin(), group.end());
  }
  return commands;
}

}  // namespace vorne::bridge
