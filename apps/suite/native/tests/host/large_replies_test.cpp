// Large replies kept for the page: handed out once under their token, never to a guessed or reused
// one, and dropped when nobody fetched them in time.
#include <gtest/gtest.h>

#include "base/json.hpp"
#include "bridge/reply_envelope.hpp"
#include "host/large_replies.hpp"

namespace vorne {
namespace {

using host::LargeReplies;
using Clock = LargeReplies::Clock;

std::string token_of(const std::string& message) {
  const auto fetch = Json::parse(message).at("fetch").get<std::string>();
  EXPECT_TRUE(fetch.starts_with(host::kLargeReplyPath)) << fetch;
  return fetch.substr(host::kLargeReplyPath.size());
}

TEST(LargeReplies, SmallRepliesCrossInTheMessageAndLargeOnesAreServedOnce) {
  LargeReplies replies;
  const bridge::Reply small = Json("short");
  EXPECT_EQ(host::reply_message(replies, small), R"({"ok":true,"value":"short"})");
  const bridge::Reply refusal = fail(std::string(host::kLargeReplyBytes, 'x'));
  EXPECT_EQ(host::reply_message(replies, refusal), bridge::reply_envelope(refusal));  // a refusal always crosses
  EXPECT_EQ(replies.size(), 0u);

  const bridge::Reply large = Json(std::string(host::kLargeReplyBytes, 'x'));
  const std::string first = host::reply_message(replies, large);
  const std::string second = host::reply_message(replies, large);
  EXPECT_EQ(Json::parse(first).at("ok"), true);
  const std::string token = token_of(first);
  EXPECT_EQ(token.size(), 32u);
  EXPECT_NE(token, token_of(second));  // every reply has its own token
  EXPECT_EQ(replies.size(), 2u);

  EXPECT_EQ(replies.take("0123456789abcdef0123456789abcdef"), std::nullopt);
  EXPECT_EQ(replies.take(""), std::nullopt);
  EXPECT_EQ(replies.take(token), bridge::reply_envelope(large));
  EXPECT_EQ(replies.take(token), std::nullopt);  // one fetch only
  EXPECT_EQ(replies.take(token_of(second)), bridge::reply_envelope(large));
  EXPECT_EQ(replies.size(), 0u);
}

TEST(LargeReplies, UnfetchedRepliesExpireAndAReloadDropsThem) {
  LargeReplies replies;
  const auto start = Clock::now();
  const std::string stale = replies.keep("stale", start);
  const std::string fresh = replies.keep("fresh", start + host::kLargeReplyLifetime);
  const auto later = start + host::kLargeReplyLifetime + std::chrono::seconds(1);

  // A late fetch is refused even before the sweep ran.
  EXPECT_EQ(replies.take(stale, later), std::nullopt);
  const std::string gone = replies.keep("gone", start);
  EXPECT_TRUE(replies.expire(later));  // "fresh" is still within its lifetime
  EXPECT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies.take(gone, start), std::nullopt);
  EXPECT_EQ(replies.take(fresh, later), "fresh");
  EXPECT_FALSE(replies.expire(later));

  replies.keep("pending");
  replies.clear();
  EXPECT_EQ(replies.size(), 0u);
}

}  // namespace
}  // namespace vorne
