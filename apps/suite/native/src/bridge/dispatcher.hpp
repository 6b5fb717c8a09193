#pragma once
#include <array>
#include <functional>
#include <utility>
#include <string_view>
#include <vector>

#include "bridge/command.hpp"

namespace vorne::bridge {

// Where jobs run: the host backs this with a GLib thread pool and the main loop; tests run inline.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void run_on_worker(std::function<void()> job) = 0;
  // A worker job that starts after every job given here before it has finished. An executor
  // that runs its jobs one by one as they come (the tests' inline one) is in order already.
  virtual void run_in_order(std::function<void()> job) { run_on_worker(std::move(job)); }
  virtual void run_on_main(std::function<void()> job) = 0;
};

using Deliver = std::function<void(Reply)>;

class Dispatcher {
 public:
  static constexpr size_t kMinNameLength = 8;
  static constexpr size_t kMaxNameLength = 24;

  explicit Dispatcher(std::vector<CommandEntry> commands);

  const CommandEntry* find(std::string_view name) const;

  // False when the name is unknown (the caller rejects with not_found_text). Otherwise the reply
  // is handed to `deliver` exactly once, always on the main thread.
  bool dispatch(std::string_view name, const Json& payload, CommandEnv& env, Executor& executor,
                Deliver deliver) const;

 private:
  std::array<std::vector<CommandEntry>, kMaxNameLength + 1> by_length_;
};

std::string not_found_text(std::string_view name);

// The reply for an exception that escaped a command or a handler: the page gets an error, the
// process goes on.
std::string unexpected_failure_text(std::string_view what);

// Runs `job`, turning an escaped exception into a failed reply.
Reply run_guarded(const Job& job) noexcept;

}  // namespace vorne::bridge
