/*
 * Follows a command from its name through argument decoding to the delivered reply. Unknown names,
 * the name rules and `path_exists` are tested on the real command table, the rest on small tables
 * built here. The fixture's executor runs jobs at once, so a reply is there when dispatch returns;
 * RecordingExecutor holds jobs back until the test runs them, which makes the steps between
 * dispatch and reply visible.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "bridge/bound.hpp"
#include "bridge/host_commands.hpp"
#include "command_env_fixture.hpp"

namespace vorne {
namespace {

using testing::CommandEnvFixture;

// Dispatch returns false for these names and the fixture turns that into the rejection text. The
// near misses show that a name must match exactly: other case, a trailing space or one letter
// short is not found.
TEST(Dispatcher, UnknownNamesAreRejectedWithTheirName) {
  CommandEnvFixture fx;
  for (std::string name : {"x", "nope_nope", "PATH_EXISTS", "path_exists ", "path_exist",
                           "a_name_that_is_far_too_long_to_be_a_command"}) {
    auto reply = fx.call(name, Json::object());
    ASSERT_FALSE(reply) << name;
    EXPECT_EQ(reply.error(), "Command " + name + " not found");
  }
}

// A tiny command table exercising every argument kind, in table order.
Json probe(const std::string& path, bool flag, const std::optional<std::string>& name, std::optional<TimeMs> time) {
  return Json{{"path", path}, {"flag", flag}, {"name", name.value_or("<none>")}, {"time", json_time(time)}};
}
// Each entry pairs a JSON key with the handler parameter at the same position, so the key need not
// match the parameter's name: `flag` is filled from `requireEmpty`. The order also decides which
// of several missing keys is reported first.
constexpr auto prepare_probe = bridge::bound<probe, bridge::arg::text<"path">, bridge::arg::flag<"requireEmpty">,
                                             bridge::arg::optional_text<"targetName">,
                                             bridge::arg::optional_time<"expectedModifiedMs">>;

// Grows when a job runs, not when it is prepared. It is shared by the whole process, and the
// replies 1 and 2 expected below rely on no other test running this job.
int worker_runs = 0;
// Preparing only hands back the job; the count changes once an executor's queue is run.
Result<bridge::Job> prepare_async_probe(const bridge::Args&, bridge::CommandEnv&) {
  return bridge::Job([]() -> bridge::Reply { return Json(++worker_runs); });
}

// Keeps each job in the queue it was sent to and runs none, so a test can check the lane and then
// run the job by hand. Jobs stay queued after they run, so the sizes count everything ever sent.
// `run_in_order` is overridden as well, to tell ordered jobs from plain worker jobs.
struct RecordingExecutor : bridge::Executor {
  std::vector<std::function<void()>> worker, in_order, main;
  void run_on_worker(std::function<void()> job) override { worker.push_back(std::move(job)); }
  void run_in_order(std::function<void()> job) override { in_order.push_back(std::move(job)); }
  void run_on_main(std::function<void()> job) override { main.push_back(std::move(job)); }
};

TEST(Dispatcher, ArgumentsAreExtractedInOrderWithTheBridgeTexts) {
  CommandEnvFixture fx;
  bridge::Dispatcher dispatcher({{"probe_cmd", bridge::Runs::on_main_thread, prepare_probe}});
  // The reply can be read right after dispatch because this command runs on the main thread and
  // the fixture's executor defers nothing.
  auto call = [&](const Json& args) {
    std::optional<bridge::Reply> reply;
    EXPECT_TRUE(dispatcher.dispatch("probe_cmd", args, fx.env, fx.executor, [&](auto r) { reply = r; }));
    return *reply;
  };
  struct Case {
    Json args;
    std::string error;
  };
  // Each case gives valid values for the required keys before the one under test, so that key is
  // the first to fail. A fraction is the wrong type for a time, while -1 is the right type with a
  // value out of range, hence the two wordings. A bytes payload has no keys at all, so the first
  // argument reports it.
  const std::vector<Case> cases = {
      {Json::object(), "command probe_cmd missing required key path"},
      {{{"path", 5}}, "invalid args `path` for command `probe_cmd`: invalid type: integer `5`, expected a string"},
      {{{"path", "a"}}, "command probe_cmd missing required key requireEmpty"},
      {{{"path", "a"}, {"requireEmpty", "yes"}},
       "invalid args `requireEmpty` for command `probe_cmd`: invalid type: string \"yes\", expected a boolean"},
      {{{"path", "a"}, {"requireEmpty", true}, {"targetName", 3}},
       "invalid args `targetName` for command `probe_cmd`: invalid type: integer `3`, expected a string"},
      {{{"path", "a"}, {"requireEmpty", true}, {"expectedModifiedMs", 1.5}},
       "invalid args `expectedModifiedMs` for command `probe_cmd`: invalid type: floating point `1.5`, expected u128"},
      {{{"path", "a"}, {"requireEmpty", true}, {"expectedModifiedMs", -1}},
       "invalid args `expectedModifiedMs` for command `probe_cmd`: invalid value: integer `-1`, expected u128"},
      {Json::binary({1, 2, 3}),
       "command probe_cmd expected a value for key path but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    auto reply = call(c.args);
    ASSERT_FALSE(reply) << c.args.dump();
    EXPECT_EQ(reply.error(), c.error);
  }

  // The unknown key `extra` is ignored, and the time, too large for 32 bits, must come back
  // unchanged.
  auto ok = call({{"path", "a"}, {"requireEmpty", false}, {"expectedModifiedMs", 1765929600123}, {"extra", 1}});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ((*ok)["time"], 1765929600123u);
  EXPECT_EQ((*ok)["name"], "<none>");
  // Null and absent optional arguments mean the same.
  auto with_nulls = call({{"path", "a"}, {"requireEmpty", true}, {"targetName", nullptr}, {"expectedModifiedMs", nullptr}});
  ASSERT_TRUE(with_nulls);
  EXPECT_EQ((*with_nulls)["name"], "<none>");
  EXPECT_TRUE((*with_nulls)["time"].is_null());
}

// A record its owner refuses, and the answers a handler may give.
Result<int> decode_even(const Json& json) {
  // The type is tested first, so `get<int>` is reached only for integers. Comparing with 0 rather
  // than 1 also refuses negative odd numbers, whose remainder is -1.
  if (!json.is_number_integer() || json.get<int>() % 2 != 0) return fail("expected an even number");
  return json.get<int>();
}
Result<void> accept_even(int) { return {}; }
// The environment comes from the dispatcher, not from the page, so the binding lists only the
// record `n`.
Result<std::string> half_with_services(bridge::CommandEnv& env, int even) {
  if (env.config.identifier.empty()) return fail("no identifier");
  return std::to_string(even / 2);
}

TEST(Dispatcher, BoundRecordsAreDecodedByTheirOwnerAndEveryAnswerShapeReplies) {
  CommandEnvFixture fx;
  bridge::Dispatcher dispatcher({
      {"accept_even", bridge::Runs::on_main_thread, bridge::bound<accept_even, bridge::arg::record<"n", decode_even>>},
      {"half_of_even", bridge::Runs::on_main_thread,
       bridge::bound<half_with_services, bridge::arg::record<"n", decode_even>>},
  });
  auto call = [&](std::string_view name, const Json& args) {
    std::optional<bridge::Reply> reply;
    EXPECT_TRUE(dispatcher.dispatch(name, args, fx.env, fx.executor, [&](auto r) { reply = r; }));
    return *reply;
  };
  EXPECT_EQ(call("accept_even", Json::object()).error(), "command accept_even missing required key n");
  // The decoder supplies only the last part of this text; the binding puts the argument and
  // command names in front. A missing key, as above, is reported without the decoder's words.
  EXPECT_EQ(call("accept_even", {{"n", 3}}).error(),
            "invalid args `n` for command `accept_even`: expected an even number");
  EXPECT_EQ(call("accept_even", {{"n", 4}}).value(), Json(nullptr)) << "Result<void> answers null";
  // 8 is halved to 4 and returned as text, so the reply is the JSON string "4", not a number.
  EXPECT_EQ(call("half_of_even", {{"n", 8}}).value(), Json("4")) << "a handler may take the services first";
}

TEST(Dispatcher, AsynchronousCommandsRunOnAWorkerAndReplyOnTheMainLoop) {
  CommandEnvFixture fx;
  RecordingExecutor executor;
  bridge::Dispatcher dispatcher({{"async_probe", bridge::Runs::on_worker, prepare_async_probe}});
  std::vector<bridge::Reply> replies;
  // True means only that the name was found and the command taken on; the reply comes later
  // through the callback.
  ASSERT_TRUE(dispatcher.dispatch("async_probe", Json::object(), fx.env, executor,
                                  [&](auto r) { replies.push_back(r); }));
  EXPECT_TRUE(replies.empty()) << "taken, not answered yet";
  ASSERT_EQ(executor.worker.size(), 1u);
  // Runs the job, which raises the count to 1, and queues the delivery of its reply on the main
  // loop.
  executor.worker.front()();
  EXPECT_TRUE(replies.empty()) << "the reply waits for the main loop";
  ASSERT_EQ(executor.main.size(), 1u);
  executor.main.front()();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(*replies.front(), 1);

  // A write goes to the lane that keeps the page's order.
  bridge::Dispatcher writes({{"ordered_probe", bridge::Runs::on_worker_in_order, prepare_async_probe}});
  ASSERT_TRUE(writes.dispatch("ordered_probe", Json::object(), fx.env, executor, [&](auto r) { replies.push_back(r); }));
  // Still 1, the job from the first half: the ordered command added nothing to the plain worker
  // queue.
  EXPECT_EQ(executor.worker.size(), 1u);
  ASSERT_EQ(executor.in_order.size(), 1u);
  executor.in_order.front()();
  // The first delivery is still at the front of this queue, so the new one is taken from the back.
  // It exists only once the ordered job has run.
  executor.main.back()();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(*replies.back(), 2);
}

TEST(Dispatcher, EveryRegisteredNameFitsTheLengthSwitchAndIsUnique) {
  auto commands = host::all_commands();
  std::set<std::string_view> seen;
  for (const auto& command : commands) {
    EXPECT_GE(command.name.size(), bridge::Dispatcher::kMinNameLength) << command.name;
    EXPECT_LE(command.name.size(), bridge::Dispatcher::kMaxNameLength) << command.name;
    // `insert` reports false for a name already in the set, so a second row with the same name
    // fails here.
    EXPECT_TRUE(seen.insert(command.name).second) << "duplicate " << command.name;
  }
  // Keeps the test from passing on an empty table, where the loop would check nothing.
  EXPECT_TRUE(seen.contains("path_exists"));
}

TEST(PathExists, FollowsLinksAndNeverFails) {
  CommandEnvFixture fx;
  const auto root = fx.home.path();
  std::ofstream(root / "note.md") << "x";
  std::filesystem::create_directory(root / "folder");
  // The target `gone` is never created. The link itself exists, so the expected false shows that
  // the answer is about the target.
  std::filesystem::create_symlink(root / "gone", root / "dangling");
  std::filesystem::create_directory(root / "locked");
  // Written before the folder loses its permissions; afterwards only root could still create it.
  std::ofstream(root / "locked" / "inside.md") << "x";
  ::chmod((root / "locked").c_str(), 0);

  struct Case {
    std::filesystem::path path;
    bool exists;
  };
  std::vector<Case> cases = {
      {root / "note.md", true}, {root / "folder", true}, {root / "missing.md", false},
      {root / "dangling", false}, {"", false}};
  // Root can read through a folder without permissions; the case only means something for others.
  if (::geteuid() != 0) cases.push_back({root / "locked" / "inside.md", false});
  for (const auto& c : cases) {
    // A path that cannot be reached, or an empty one, must still give a successful reply holding
    // false, not a rejection. That is why success and value are checked separately.
    auto reply = fx.call("path_exists", {{"path", c.path.string()}});
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(*reply, c.exists) << c.path;
  }
  ::chmod((root / "locked").c_str(), 0700);
}

}  // namespace
}  // namespace vorne
