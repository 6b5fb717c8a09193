#include "host/large_replies.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <random>

namespace vorne::host {

std::string random_token() {
  std::random_device source;
  std::string token;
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
  auto entry = kept_.extract(found);
  if (now - entry.mapped().kept_at > kLargeReplyLifetime) return std::nullopt;
  return std::move(entry.mapped().text);
}

bool LargeReplies::expire(Clock::time_point now) {
  std::lock_guard lock(mutex_);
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

std::string reply_message(LargeReplies& large_replies, std::string envelope) {
  if (envelope.size() < kLargeReplyBytes) return envelope;
  return fmt::format(R"({{"ok":true,"fetch":"{}{}"}})", kLargeReplyPath, large_replies.keep(std::move(envelope)));
}

}  // namespace vorne::host
