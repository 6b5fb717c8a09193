#pragma once
// One call from the page, from its message text to its reply: read, judged (token and origin),
// then handed to the shell services or the dispatcher. Runs inside the script-message handler, so
// nothing here lets an exception out: a throw becomes an error reply.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"

namespace vorne::host {

// Deeper JSON is refused before anything copies or walks it recursively.
inline constexpr int kMaxCallDepth = 512;

// A message at least this long is read on a worker: a story save sends about 1 MiB per call, which
// would otherwise hold the window's thread for milliseconds.
inline constexpr size_t kReadOnWorkerBytes = 64 * 1024;

inline constexpr std::string_view kForeignCallText = "Calls are only answered for the application's own pages.";

struct PageCall {
  std::string command;
  Json args;  // an object, or what the page sent in its place
};

// The page's message: "The call could not be read: …" when it is not JSON (a lone surrogate,
// `1e400`, a cut-off text) or is nested deeper than kMaxCallDepth; the foreign-call refusal when it
// does not carry `token`.
Result<PageCall> read_page_call(std::string_view text, std::string_view token);

// Takes `plugin:<service>|<command>` calls and answers them through `deliver` (now or later);
// false when the name is not one of them.
using ServiceHandler = std::function<bool(const std::string& name, const Json& args, bridge::Deliver& deliver)>;

class PageCalls {
 public:
  PageCalls(const bridge::Dispatcher& dispatcher, bridge::CommandEnv& env, bridge::Executor& executor,
            ServiceHandler services, std::string token);

  const std::string& token() const { return token_; }

  // `deliver` is called exactly once, at once or later on the main loop. `from_own_page`: the
  // message came from a page of the application's own origin. Calls are dispatched in the order
  // they arrive, those read on a worker included. Called on the main loop only.
  void handle(std::string_view text, bool from_own_page, bridge::Deliver deliver) noexcept;

 private:
  struct Waiting {
    std::optional<Result<PageCall>> call;  // set once read
    bool from_own_page = false;
    bridge::Deliver answer;
  };

  void run(Result<PageCall> call, bool from_own_page, bridge::Deliver answer) noexcept;
  // Dispatches the calls at the head of `waiting_` that have been read.
  void drain() noexcept;

  const bridge::Dispatcher& dispatcher_;
  bridge::CommandEnv& env_;
  bridge::Executor& executor_;
  ServiceHandler services_;
  std::string token_;
  std::deque<std::shared_ptr<Waiting>> waiting_;  // main loop only
};

}  // namespace vorne::host
