// Quitting asks the page first; a page that never answers cannot hold the window open.
#include "host/quit_guard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorne::host {
namespace {

// Counts what the guard does through its callbacks. The callbacks hold a reference to it, so it is
// declared before the guard in each test and outlives it.
struct Recorder {
  std::vector<Json> requests;
  int questions = 0;
  bool answer_yes = false;
  int quits = 0;
};

// Wires the three callbacks in order: send an event to the page, ask the native question, and
// quit. The timeout is how long, in milliseconds, the page may stay silent before the native
// question is asked.
QuitGuard make_guard(Recorder& recorder, unsigned timeout_ms = 30) {
  return QuitGuard(
      [&recorder](const std::string& event, const Json& payload) {
        EXPECT_EQ(event, "quit-requested");
        recorder.requests.push_back(payload);
      },
      [&recorder] {
        ++recorder.questions;
        return recorder.answer_yes;
      },
      [&recorder] { ++recorder.quits; }, timeout_ms);
}

Json answer(std::uint64_t id, const char* decision) { return Json{{"id", id}, {"decision", decision}}; }

// Runs the default main context until `done` holds or a generous deadline passes.
template <class Done>
void spin_until(Done done) {
  // Monotonic time is in microseconds, so this is two seconds. The iterations do not block, so the
  // deadline is still checked when no event ever arrives.
  const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
}

// Without the arm message there is no page to ask, so the request goes straight to the quit
// callback and no event is sent.
TEST(QuitGuard, QuitsAtOnceBeforeThePageListens) {
  Recorder recorder;
  QuitGuard guard = make_guard(recorder);
  guard.request();
  EXPECT_EQ(recorder.quits, 1);
  EXPECT_TRUE(recorder.requests.empty());
}

// Only an answer carrying the pending request's id counts. "stay" closes that request without
// quitting, so the next Quit opens a new one under a different id.
TEST(QuitGuard, QuitsOnlyWhenThePageAnswersQuitForTheCurrentRequest) {
  Recorder recorder;
  QuitGuard guard = make_guard(recorder);
  ASSERT_TRUE(guard.handle("plugin:quit-guard|arm", Json::object()).has_value());
  guard.request();
  ASSERT_EQ(recorder.requests.size(), 1u);
  const auto id = recorder.requests[0]["id"].get<std::uint64_t>();

  guard.handle("plugin:quit-guard|answer", answer(id + 7, "quit"));  // an older request's answer
  EXPECT_EQ(recorder.quits, 0);
  guard.handle("plugin:quit-guard|answer", answer(id, "stay"));
  EXPECT_EQ(recorder.quits, 0);

  guard.request();
  const auto next = recorder.requests.back()["id"].get<std::uint64_t>();
  EXPECT_NE(next, id);
  guard.handle("plugin:quit-guard|answer", answer(next, "quit"));
  EXPECT_EQ(recorder.quits, 1);
  EXPECT_EQ(recorder.questions, 0);
}

// An "asking" answer suspends the timeout: the page is showing its own question, and a native one
// on top would ask the user twice.
TEST(QuitGuard, APageThatIsAskingTheUserIsNotOverruledByTheTimeout) {
  Recorder recorder;
  QuitGuard guard = make_guard(recorder, 10);
  guard.handle("plugin:quit-guard|arm", Json::object());
  guard.request();
  const auto id = recorder.requests[0]["id"].get<std::uint64_t>();
  guard.handle("plugin:quit-guard|answer", answer(id, "asking"));
  // A repeated Quit while the page asks keeps the same request.
  guard.request();
  EXPECT_EQ(recorder.requests.back()["id"].get<std::uint64_t>(), id);
  guard.handle("plugin:quit-guard|answer", answer(id, "asking"));
  // 60 ms, six times the guard's 10 ms timeout, with the main context running throughout so that a
  // timer still pending would have fired.
  const gint64 until = g_get_monotonic_time() + 60 * 1000;
  spin_until([&] { return g_get_monotonic_time() > until; });
  EXPECT_EQ(recorder.questions, 0);
  guard.handle("plugin:quit-guard|answer", answer(id, "quit"));
  EXPECT_EQ(recorder.quits, 1);
}

// Runs once with the user declining and once accepting. The native answer settles the request, so
// the quit count must be 0 or 1 and stay there when the page finally replies.
TEST(QuitGuard, ASilentPageLeadsToANativeQuestion) {
  for (bool yes : {false, true}) {
    Recorder recorder;
    recorder.answer_yes = yes;
    QuitGuard guard = make_guard(recorder, 10);
    guard.handle("plugin:quit-guard|arm", Json::object());
    guard.request();
    spin_until([&] { return recorder.questions > 0; });
    EXPECT_EQ(recorder.questions, 1);
    EXPECT_EQ(recorder.quits, yes ? 1 : 0);
    // A late answer to the request the question replaced changes nothing.
    guard.handle("plugin:quit-guard|answer", answer(recorder.requests[0]["id"].get<std::uint64_t>(), "quit"));
    EXPECT_EQ(recorder.quits, yes ? 1 : 0);
  }
}

// The result has two layers: an empty outer value means the command is not the guard's and may
// belong to another handler, while a present one holding an error means it was the guard's but its
// payload was bad. A missing decision and a text id both give the second kind, and neither quits.
TEST(QuitGuard, RejectsMalformedAnswersAndIgnoresOtherNames) {
  Recorder recorder;
  QuitGuard guard = make_guard(recorder);
  EXPECT_FALSE(guard.handle("plugin:app|version", Json::object()).has_value());
  auto missing = guard.handle("plugin:quit-guard|answer", Json{{"id", 1}});
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
  auto wrong = guard.handle("plugin:quit-guard|answer", Json{{"id", "one"}, {"decision", "quit"}});
  ASSERT_TRUE(wrong.has_value());
  EXPECT_FALSE(wrong->has_value());
  EXPECT_EQ(recorder.quits, 0);
}

}  // namespace
}  // namespace vorne::host
