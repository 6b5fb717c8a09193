// The page's messages as any frame can send them: malformed, foreign, deeply nested or with
// arguments of the wrong type. None may end the process; each gets exactly one reply.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "command_env_fixture.hpp"
#include "host/page_bridge.hpp"
#include "host/page_calls.hpp"

namespace vorne {
namespace {

// Feeds raw message text to host::PageCalls::handle and checks what comes back through the reply
// callback. Calls::call_text builds a message around the shared token, Calls::send collects the
// replies, and the tests require exactly one before reading its value or error. Tests that need
// held workers, a throwing command or a throwing service handler build a PageCalls of their own.
// The last test covers the other direction, the script that carries an event to the page.
constexpr const char* kToken = "0123456789abcdef";

// The fixture is declared before the calls because PageCalls is constructed from its members; the
// empty braces leave out a service handler.
struct Calls {
  testing::CommandEnvFixture fx;
  host::PageCalls calls{fx.dispatcher, fx.env, fx.executor, {}, kToken};

  // Every reply the call produced (exactly one is expected).
  std::vector<bridge::Reply> send(std::string_view text, bool own_page = true) {
    // The callback writes into this local vector, so each reply has to arrive before handle
    // returns. That holds only with an executor that finishes its jobs within the call.
    std::vector<bridge::Reply> replies;
    calls.handle(text, own_page, [&](bridge::Reply reply) { replies.push_back(std::move(reply)); });
    return replies;
  }
  static std::string call_text(const std::string& command, const std::string& args_json) {
    // Both parts are pasted in unescaped, which lets a case pass arguments that are not valid
    // JSON, such as half a surrogate pair.
    return std::string(R"({"token":")") + kToken + R"(","command":")" + command + R"(","args":)" + args_json + "}";
  }
};

// Wraps the inner text in arrays: depth 3 gives [[[1]]]. The depth must not be negative, as it
// becomes a string length.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(PageCalls, MalformedMessagesAreAnsweredNeverThrown) {
  Calls c;
  struct Case {
    std::string text;
    std::string reply_starts_with;
  };
  const std::string refused = std::string(host::kForeignCallText);
  // The first seven cases parse but lack the token as a string, even the one holding the right
  // token inside an array. The eighth has the token but a number for its command. The last four
  // cannot be parsed: empty text, a cut string, half a surrogate pair, and 1e400, which lies
  // beyond the range of a double.
  const std::vector<Case> cases = {
      {R"({"token":5})", refused},
      {"null", refused},
      {"{}", refused},
      {"[]", refused},
      {R"("text")", refused},
      {R"({"token":"guess","command":"path_exists","args":{"path":"/"}})", refused},
      {R"({"token":["0123456789abcdef"],"command":"path_exists"})", refused},
      {std::string(R"({"token":")") + kToken + R"(","command":5})", "The call could not be read: it names no command."},
      {"", "The call could not be read: "},
      {R"({"token":")", "The call could not be read: "},
      {Calls::call_text("save_file", R"({"path":"/x","content":"half \ud83d"})"), "The call could not be read: "},
      {Calls::call_text("path_exists", R"({"path":1e400})"), "The call could not be read: "},
  };
  for (const auto& c_ : cases) {
    auto replies = c.send(c_.text);
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_EQ(replies.size(), 1u) << c_.text;
    ASSERT_FALSE(replies.front()) << c_.text;
    EXPECT_TRUE(replies.front().error().starts_with(c_.reply_starts_with)) << c_.text << " -> " << replies.front().error();
  }
}

TEST(PageCalls, AParseFailureSaysWhatCouldNotBeReadAndStaysShort) {
  Calls c;
  // The long text stands before the bad escape, so an error that quoted everything read so far
  // would pass 100,000 bytes. The reply must stay under 400 and still name the surrogate as the
  // cause.
  const std::string long_text(100000, 'a');
  auto replies = c.send(Calls::call_text("save_file", R"({"path":"/x","content":")" + long_text + R"(\ud83d"})"));
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_FALSE(replies.front());
  EXPECT_NE(replies.front().error().find("surrogate"), std::string::npos) << replies.front().error();
  EXPECT_LT(replies.front().error().size(), 400u);
}

TEST(PageCalls, OnlyTheOwnPageWithTheTokenReachesCommands) {
  Calls c;
  const auto text = Calls::call_text("path_exists", R"({"path":"/"})");
  // The same text, valid token included, is sent again below as the own page's, so the flag alone
  // decides between refusal and answer.
  auto foreign = c.send(text, false);
  ASSERT_EQ(foreign.size(), 1u);
  ASSERT_FALSE(foreign.front());
  EXPECT_EQ(foreign.front().error(), host::kForeignCallText);

  auto own = c.send(text);
  ASSERT_EQ(own.size(), 1u);
  ASSERT_TRUE(own.front()) << own.front().error();
  EXPECT_EQ(*own.front(), true);

  auto unknown = c.send(Calls::call_text("nope_nope", "{}"));
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown.front().error(), "Command nope_nope not found");
}

TEST(PageCalls, LargeCallsAreReadOnAWorkerAndAnsweredInTheOrderTheyCame) {
  // Worker jobs wait until the test runs them; main-loop jobs run at once.
  struct HeldWorkers : bridge::Executor {
    // Jobs stay here in the order they were handed over, so the test can finish them in another
    // order.
    std::vector<std::function<void()>> held;
    void run_on_worker(std::function<void()> job) override { held.push_back(std::move(job)); }
    void run_on_main(std::function<void()> job) override { job(); }
  };
  testing::CommandEnvFixture fx;
  HeldWorkers workers;
  host::PageCalls calls{fx.dispatcher, fx.env, workers, {}, kToken};
  std::vector<std::string> answers;
  const auto send = [&](const std::string& text, bool own_page, const std::string& name) {
    // The name is captured by value because a held call answers after this lambda has returned.
    calls.handle(text, own_page, [&answers, name](bridge::Reply reply) {
      answers.push_back(name + ": " + (reply ? reply->dump() : reply.error()));
    });
  };
  // The padding alone is as long as the limit, so the whole message exceeds it whatever the
  // constant's value.
  const std::string padding(host::kReadOnWorkerBytes, 'x');
  send(Calls::call_text("path_exists", R"({"path":"/","padding":")" + padding + "\"}"), true, "large");
  send(Calls::call_text("path_exists", R"({"path":"/nowhere/at/all"})"), true, "small");
  send(Calls::call_text("path_exists", R"({"path":"/","padding":")" + padding + "\"}"), false, "foreign");
  EXPECT_TRUE(answers.empty()) << "the small call waits for the large one before it";
  // Just the two padded calls were handed to a worker; the small one waits without a job of its
  // own.
  ASSERT_EQ(workers.held.size(), 2u);
  // The foreign call's job finishes first, yet its refusal must wait behind the two earlier calls.
  // Running the large call's job then releases all three answers in order.
  workers.held[1]();
  EXPECT_TRUE(answers.empty());
  workers.held[0]();
  EXPECT_EQ(answers, (std::vector<std::string>{"large: true", "small: false",
                                               "foreign: " + std::string(host::kForeignCallText)}));
  send(Calls::call_text("path_exists", R"({"path":"/"})"), true, "after");
  EXPECT_EQ(answers.back(), "after: true") << "with nothing waiting, a small call is answered at once";
}

TEST(PageCalls, DeepNestingIsRefusedEvenInAKeyNoCommandReads) {
  Calls c;
  // Both depths are over the limit of 512. The path is valid and the nested key is not one the
  // command needs, so the refusal has to come from reading the message.
  for (int depth : {600, 70000}) {
    auto replies = c.send(Calls::call_text("path_exists", R"({"path":"/","unused":)" + nested(depth) + "}"));
    ASSERT_EQ(replies.size(), 1u) << depth;
    ASSERT_FALSE(replies.front()) << depth;
    EXPECT_EQ(replies.front().error(), "The call could not be read: it is nested deeper than 512 levels.") << depth;
  }
  // Within the limit the call is answered as usual.
  auto shallow = c.send(Calls::call_text("path_exists", R"({"path":"/","unused":)" + nested(500) + "}"));
  ASSERT_EQ(shallow.size(), 1u);
  ASSERT_TRUE(shallow.front()) << shallow.front().error();
}

TEST(PageCalls, ArgumentsOfTheWrongTypeAreTheBridgeTexts) {
  Calls c;
  // Arguments that are not an object get the same text as an object without the key, not a type
  // error.
  for (const char* args : {"null", "[]", "5", R"("text")"}) {
    auto replies = c.send(Calls::call_text("path_exists", args));
    ASSERT_EQ(replies.size(), 1u) << args;
    ASSERT_FALSE(replies.front()) << args;
    EXPECT_EQ(replies.front().error(), "command path_exists missing required key path") << args;
  }
}

// Throws at one of two stages: while the job is being prepared when the flag is true, otherwise
// when the returned job runs.
Result<bridge::Job> prepare_throwing(const bridge::Args& args, bridge::CommandEnv&) {
  if (args.flag("early").value_or(false)) throw std::runtime_error("broken before running");
  return bridge::Job([]() -> bridge::Reply { throw std::runtime_error("broken while running"); });
}

TEST(PageCalls, ACommandThatThrowsGetsAnErrorReply) {
  testing::CommandEnvFixture fx;
  // Two places to run and two stages to throw make four combinations, and the shared prefix
  // matches both exception texts.
  for (auto runs : {bridge::Runs::on_main_thread, bridge::Runs::on_worker}) {
    bridge::Dispatcher dispatcher({{"throwing_cmd", runs, prepare_throwing}});
    host::PageCalls calls(dispatcher, fx.env, fx.executor, {}, kToken);
    for (const char* args : {R"({"early":true})", R"({"early":false})"}) {
      std::vector<bridge::Reply> replies;
      calls.handle(Calls::call_text("throwing_cmd", args), true, [&](bridge::Reply r) { replies.push_back(std::move(r)); });
      ASSERT_EQ(replies.size(), 1u) << args;
      ASSERT_FALSE(replies.front());
      EXPECT_TRUE(replies.front().error().starts_with("The call failed unexpectedly: broken")) << replies.front().error();
    }
  }
}

TEST(PageCalls, AServiceHandlerThatThrowsAfterAnsweringIsNotAnsweredTwice) {
  testing::CommandEnvFixture fx;
  // The handler delivers its reply and then throws, so whatever turns the exception into an error
  // reply must notice that the call is already answered. The return type is spelled out because a
  // body without a return statement would be deduced as void.
  host::PageCalls calls(fx.dispatcher, fx.env, fx.executor,
                        [](const std::string&, const Json&, bridge::Deliver& deliver) -> bool {
                          deliver(Json("first"));
                          throw std::runtime_error("after the reply");
                        },
                        kToken);
  std::vector<bridge::Reply> replies;
  calls.handle(Calls::call_text("plugin:app|version", "{}"), true, [&](bridge::Reply r) { replies.push_back(std::move(r)); });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(*replies.front(), "first");
}

TEST(EventScript, TextThatIsNotUtf8IsReplacedNotThrown) {
  // Byte E9 opens a three-byte UTF-8 sequence but a space follows it, and FF never occurs in
  // UTF-8. Each becomes U+FFFD, the bytes EF BF BD in the expected script.
  const std::string broken = "caf\xe9 \xff";
  std::string script;
  // The broken text serves as a value and as a key, since both are written into the script.
  ASSERT_NO_THROW(script = host::event_script("suite-menu", Json{{"name", broken}, {broken, 1}}));
  // The leading check makes the script do nothing on a page without the object. The keys are
  // expected in the order they were inserted, not sorted.
  EXPECT_EQ(script,
            "window.__VORNE_IPC__ && window.__VORNE_IPC__._emit(\"suite-menu\", "
            "{\"name\":\"caf\xef\xbf\xbd \xef\xbf\xbd\",\"caf\xef\xbf\xbd \xef\xbf\xbd\":1});");
}

}  // namespace
}  // namespace vorne
