#pragma once
// Replies too large to cross as one script-message string. Turning tens of MiB into a JavaScript
// string on the window's thread and copying it between processes takes seconds; instead the text
// is kept here under a one-time random token and the page fetches it once from our own scheme.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.hpp"

namespace vorne::host {

// Replies at least this large are kept and fetched; smaller ones cross in the message itself.
inline constexpr std::size_t kLargeReplyBytes = 256 * 1024;
// A kept reply nobody fetched within this time is dropped.
inline constexpr std::chrono::seconds kLargeReplyLifetime{60};
// Path on the application's origin under which kept replies are served: <prefix><token>.
inline constexpr std::string_view kLargeReplyPath = "/.reply/";

class LargeReplies {
 public:
  using Clock = std::chrono::steady_clock;

  // Keeps `text` (moved, never copied) and returns its one-time token.
  std::string keep(std::string text, Clock::time_point now = Clock::now());

  // The kept text for `token`, removed as it is handed out; nothing when it is unknown, was already
  // taken or has expired.
  std::optional<std::string> take(std::string_view token, Clock::time_point now = Clock::now());

  // Drops replies kept longer than the lifetime; true while any remain.
  bool expire(Clock::time_point now = Clock::now());
  // Drops everything (the page reloaded: no one is waiting for them any more).
  void clear();
  std::size_t size() const;

 private:
  struct Kept {
    std::string text;
    Clock::time_point kept_at;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Kept, std::less<>> kept_;
};

// 128 bits from the system's random source, as 32 hexadecimal digits: tokens that guard the bridge.
std::string random_token();

// Whether the reply's text is large enough to be kept and fetched (an estimate from a walk of the
// reply, without writing it).
bool is_large_reply(const bridge::Reply& reply);

// The text the script message answers with: the envelope itself when it is small; otherwise the
// reply is kept as lines (`bridge::reply_lines`) and the answer is {"ok":true,"fetch":"<path>"},
// from which the page reads them.
std::string reply_message(LargeReplies& large_replies, const bridge::Reply& reply);

}  // namespace vorne::host
