/*
 * Decides how a reply travels: small ones go inline, large ones are stored under a random token
 * that the page exchanges for the text. A mutex guards the store, and callers pass the time in, so
 * expiry can be driven by any clock reading.
 */
#include "host/large_replies.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <random>

#include "bridge/json_text.hpp"
#include "bridge/reply_envelope.hpp"

namespace vorne::host {

std::string random_token() {
  std::random_device source;
  std::string token;
  // Zero padding keeps each of the four draws at 8 digits, so the token is always 32 long.
  for (int i = 0; i < 4; ++i) token += fmt::format("{:08x}", static_cast<std::uint32_t>(source()));
  return token;
}

std::string LargeReplies::keep(std::string text, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  std::string token;
  do token = random_token();
  while (kept_.contains(token));
  kept_.emplace(token, Kept{std::move(text), now});
  return token;
}

std::optional<std::string> LargeReplies::take(std::string_view token, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = kept_.find(token);
  if (found == kept_.end()) return std::nullopt;
  // Taken out before its age is checked, so an expired entry is removed too.
  auto entry = kept_.extract(found);
  if (now - entry.mapped().kept_at > kLargeReplyLifetime) return std::nullopt;
  return std::move(entry.mapped().text);
}

bool LargeReplies::expire(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // An entry aged exactly 60 seconds is still kept.
  std::erase_if(kept_, [now](const auto& entry) { return now - entry.second.kept_at > kLargeReplyLifetime; });
  return !kept_.empty();
}

void LargeReplies::clear() {
  std::lock_guard lock(mutex_);
  kept_.clear();
}

std::size_t LargeReplies::size() const {
  std::lock_guard lock(mutex_);
  return kept_.size();
}

bool is_large_reply(const bridge::Reply& reply) {
  // A failed reply is never large, so errors travel inline.
  return reply && bridge::json_text_size_hint(*reply) >= kLargeReplyBytes;
}

std::string reply_message(LargeReplies& large_replies, const bridge::Reply& reply) {
  if (!is_large_reply(reply)) return bridge::reply_envelope(reply);
  return fmt::format(R"({{"ok":true,"fetch":"{}{}"}})", kLargeReplyPath, large_replies.keep(bridge::reply_lines(reply)));
}

}  // namespace vorne::host
