/*
 * Turns the text of a page's message into a command and dispatches it, keeping the order of
 * arrival although long texts are parsed on a worker. A short text that finds `waiting_` empty is
 * read and run at once. Otherwise the call first takes a place in `waiting_`, its reading fills
 * that place, and `drain` runs calls from the head until it meets one still unread. `run` is the
 * common end of both paths: it checks the origin, offers the call to the services, then to the
 * dispatcher. The queue is touched on the main loop only.
 */
#include "host/page_calls.hpp"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <memory>

namespace vorne::host {

namespace {

constexpr std::string_view kUnreadable = "The call could not be read: ";
// The library's description quotes what it last read, which can be a whole note.
constexpr size_t kMaxDescription = 240;

// "[json.exception.parse_error.101] parse error at line 1, …" without the bracketed code.
std::string describe_parse_failure(std::string_view what) {
  if (what.starts_with('[')) {
    if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  if (what.size() > kMaxDescription) return std::string(what.substr(0, kMaxDescription)) + "…";
  return std::string(what);
}

// Forwards the first reply only; a failure caught after a command already answered is dropped.
bridge::Deliver once(bridge::Deliver deliver) {
  // The flag is shared because the returned function is copied into `run` and the waiting entry:
  // all copies must agree on whether a reply went out. `exchange` returns the old value, so even
  // two threads answering together let one reply through.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return [answered, deliver = std::move(deliver)](bridge::Reply reply) {
    if (!answered->exchange(true)) deliver(std::move(reply));
  };
}

}  // namespace

Result<PageCall> read_page_call(std::string_view text, std::string_view token) {
  // The parser itself keeps its nesting on the heap; refusing deep values here keeps every later
  // recursive walk (copies, replies) shallow.
  bool too_deep = false;
  // The flag latches: after the first value at depth 513 every later event is refused too, so the
  // parser discards the rest instead of building it. Refusing does not throw, which is why the
  // flag is tested again after the parse.
  const Json::parser_callback_t depth_gate = [&too_deep](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxCallDepth) too_deep = true;
    return !too_deep;
  };
  Json call;
  try {
    call = Json::parse(text, depth_gate, true);
  } catch (const Json::exception& error) {
    // A text can be both too deep and malformed further on; the nesting is then what gets
    // reported.
    if (too_deep) return fail(fmt::format("{}it is nested deeper than {} levels.", kUnreadable, kMaxCallDepth));
    return fail(fmt::format("{}{}", kUnreadable, describe_parse_failure(error.what())));
  }
  if (too_deep) return fail(fmt::format("{}it is nested deeper than {} levels.", kUnreadable, kMaxCallDepth));

  if (!call.is_object()) return fail(std::string(kForeignCallText));
  auto given = call.find("token");
  // The type test must come before `get_ref`, which throws on a value that is not a string, and
  // these lookups stand outside the `try` above.
  if (given == call.end() || !given->is_string() || given->get_ref<const std::string&>() != token) {
    return fail(std::string(kForeignCallText));
  }
  auto command = call.find("command");
  if (command == call.end() || !command->is_string()) return fail(fmt::format("{}it names no command.", kUnreadable));
  PageCall out{command->get<std::string>(), Json::object()};
  // Moved, never copied: a large save travels once.
  if (auto args = call.find("args"); args != call.end()) out.args = std::move(*args);
  return out;
}

PageCalls::PageCalls(const bridge::Dispatcher& dispatcher, bridge::CommandEnv& env, bridge::Executor& executor,
                     ServiceHandler services, std::string token)
    : dispatcher_(dispatcher), env_(env), executor_(executor), services_(std::move(services)), token_(std::move(token)) {}

void PageCalls::handle(std::string_view text, bool from_own_page, bridge::Deliver deliver) noexcept {
  bridge::Deliver answer;
  try {
    answer = once(std::move(deliver));
    // The queue test keeps the order: a 200-byte call arriving while a 100 KiB call is still being
    // read must not overtake it.
    if (text.size() < kReadOnWorkerBytes && waiting_.empty()) {
      run(read_page_call(text, token_), from_own_page, answer);
      return;
    }
    auto waiting = std::make_shared<Waiting>(Waiting{std::nullopt, from_own_page, answer});
    // Queued before it is read, since the position in the queue is what fixes its turn. The
    // worker's closure shares the entry.
    waiting_.push_back(waiting);
    if (text.size() < kReadOnWorkerBytes) {
      // Behind a call still being read: answered after it, in the order the page sent them.
      waiting->call = read_page_call(text, token_);
      drain();
      return;
    }
    // The worker gets its own copy of the text, because the view is not known to outlive this
    // call. `this` is captured bare, so the object must outlive its jobs.
    executor_.run_on_worker([this, waiting, text = std::string(text)] {
      auto call = std::make_shared<Result<PageCall>>(fail(std::string()));
      try {
        *call = read_page_call(text, token_);
      } catch (const std::exception& error) {
        *call = fail(bridge::unexpected_failure_text(error.what()));
      } catch (...) {
        *call = fail(bridge::unexpected_failure_text({}));
      }
      // The worker writes only to its own `call`; the entry is filled back on the main loop, so
      // `waiting_` and its entries need no lock.
      executor_.run_on_main([this, waiting, call] {
        waiting->call = std::move(*call);
        drain();
      });
    });
  } catch (const std::exception& error) {
    if (answer) answer(fail(bridge::unexpected_failure_text(error.what())));
  } catch (...) {
    if (answer) answer(fail(bridge::unexpected_failure_text({})));
  }
}

void PageCalls::drain() noexcept {
  // With A unread, B read and C unread, nothing runs. Once A is read, A and B run and the loop
  // stops at C until C's own reading calls this again.
  while (!waiting_.empty() && waiting_.front()->call) {
    auto next = std::move(waiting_.front());
    // Removed before it runs, so a nested `drain` cannot meet the same entry again.
    waiting_.pop_front();
    run(std::move(*next->call), next->from_own_page, next->answer);
  }
}

void PageCalls::run(Result<PageCall> call, bool from_own_page, bridge::Deliver answer) noexcept {
  try {
    // Only a call that was read successfully is replaced by the origin refusal; a failed reading
    // keeps its own text.
    if (call && !from_own_page) call = fail(std::string(kForeignCallText));
    if (!call) {
      answer(fail(std::move(call.error())));
      return;
    }
    if (services_ && services_(call->command, call->args, answer)) return;
    if (!dispatcher_.dispatch(call->command, call->args, env_, executor_, answer)) {
      answer(fail(bridge::not_found_text(call->command)));
    }
  } catch (const std::exception& error) {
    answer(fail(bridge::unexpected_failure_text(error.what())));
  } catch (...) {
    answer(fail(bridge::unexpected_failure_text({})));
  }
}

}  // namespace vorne::host
