/*
 * Finds a command by name, runs its prepare step on the calling thread, then runs the resulting
 * job inline or hands it to the executor. An exception from either step becomes a failed reply. A
 * worker's reply travels back through run_on_main before it is delivered.
 */
#include "bridge/dispatcher.hpp"

#include <fmt/format.h>
#include <memory>

namespace vorne::bridge {

// A name outside the length bounds is left out of the table, so dispatch later answers false for
// it.
Dispatcher::Dispatcher(std::vector<CommandEntry> commands) {
  for (const auto& command : commands) {
    if (command.name.size() >= kMinNameLength && command.name.size() <= kMaxNameLength) {
      by_length_[command.name.size()].push_back(command);
    }
  }
}

const CommandEntry* Dispatcher::find(std::string_view name) const {
  // The length is used as an index into by_length_, so it must be bounded first.
  if (name.size() < kMinNameLength || name.size() > kMaxNameLength) return nullptr;
  for (const auto& command : by_length_[name.size()]) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

bool Dispatcher::dispatch(std::string_view name, const Json& payload, CommandEnv& env,
                          Executor& executor, Deliver deliver) const {
  const CommandEntry* command = find(name);
  if (!command) return false;
  Args args(command->name, payload);
  Result<Job> job = fail("");
  try {
    job = command->binding.prepare(args, env);
  } catch (const std::exception& error) {
    job = fail(unexpected_failure_text(error.what()));
  } catch (...) {
    job = fail(unexpected_failure_text({}));
  }
  if (!job) {
    deliver(fail(std::move(job.error())));
    return true;
  }
  if (command->runs == Runs::on_main_thread) {
    deliver(run_guarded(*job));
    return true;
  }
  // The executor is captured by reference and must outlive the queued work.
  auto work = [&executor, job = std::move(*job), deliver = std::move(deliver)]() mutable {
    // std::function needs a copyable closure; the shared pointer keeps such copies cheap and still
    // lets the reply be moved out.
    auto reply = std::make_shared<Reply>(run_guarded(job));
    executor.run_on_main([reply, deliver = std::move(deliver)] { deliver(std::move(*reply)); });
  };
  if (command->runs == Runs::on_worker_in_order) {
    executor.run_in_order(std::move(work));
  } else {
    executor.run_on_worker(std::move(work));
  }
  return true;
}

std::string unexpected_failure_text(std::string_view what) {
  return fmt::format("The call failed unexpectedly: {}", what.empty() ? "unknown error" : what);
}

Reply run_guarded(const Job& job) noexcept {
  try {
    return job();
  } catch (const std::exception& error) {
    return fail(unexpected_failure_text(error.what()));
  } catch (...) {
    return fail(unexpected_failure_text({}));
  }
}

std::string not_found_text(std::string_view name) { return fmt::format("Command {} not found", name); }

}  // namespace vorne::bridge
