// The shell services take page input like every command: typed, with the bridge's texts for a
// wrong type, never an exception.
#include "host/shell_services.hpp"

#include <gtest/gtest.h>

#include "command_env_fixture.hpp"

namespace vorne {
namespace {

// Sends named calls with JSON arguments to host::ShellServices and checks the reply together with
// its effects on the fixture's dialogs, the quit counter and the exit code. Every call made
// through the helper must be accepted by handle and answered exactly once before it returns. One
// test runs a table of wrongly typed arguments and then confirms that nothing happened; the other
// queues dialog answers first and follows well-formed calls through. The updater is declared
// before the services because they are constructed with it.
struct Services {
  testing::CommandEnvFixture fx;
  // The event callback does nothing, as the one updater call in these tests is refused and checked
  // by its reply.
  host::UpdaterService updater{fx.config, fx.executor, [](const std::string&, const Json&) {}, false,
                               "/nowhere/orvanel-vorne"};
  int quits = 0;
  // The quit callback holds this object's address, so a copied or moved Services would still count
  // quits on the original.
  host::ShellServices services{fx.config, fx.dialogs, fx.opener, updater, fx.executor, [this] { ++quits; }};

  bridge::Reply call(const std::string& name, const Json& args) {
    std::vector<bridge::Reply> replies;
    bridge::Deliver deliver = [&](bridge::Reply reply) { replies.push_back(std::move(reply)); };
    // Expectations are used here because a fatal assertion needs a function returning void. The
    // empty case is therefore handled below, so that front() is never called without a reply.
    EXPECT_TRUE(services.handle(name, args, deliver)) << name;
    EXPECT_EQ(replies.size(), 1u) << name;
    return replies.empty() ? fail("no reply") : replies.front();
  }
};

TEST(ShellServices, ArgumentsOfTheWrongTypeAreRefusedWithTheBridgeText) {
  Services s;
  struct Case {
    std::string name;
    Json args;
    std::string error;
  };
  // An error inside a filter still names the top-level key filters, while the type it reports is
  // that of the nested value. In the braces, a list of key and value pairs becomes an object and
  // other lists become arrays, so the innermost pair of name and 1 ends up as an array holding one
  // object. The code 4294967296 is 2^32, which would become 0 if cut to 32 bits. A missing url is
  // reported as a missing key, but a null path as a wrong type.
  const std::vector<Case> cases = {
      {"plugin:dialog|open", {{"filters", "json"}},
       "invalid args `filters` for command `plugin:dialog|open`: invalid type: string \"json\", expected a sequence"},
      {"plugin:dialog|open", {{"filters", {"json"}}},
       "invalid args `filters` for command `plugin:dialog|open`: invalid type: string \"json\", expected a map"},
      {"plugin:dialog|save", {{"filters", {{{"name", 1}}}}},
       "invalid args `filters` for command `plugin:dialog|save`: invalid type: integer `1`, expected a string"},
      {"plugin:dialog|open", {{"filters", {{{"name", "Data"}, {"extensions", "json"}}}}},
       "invalid args `filters` for command `plugin:dialog|open`: invalid type: string \"json\", expected a sequence"},
      {"plugin:dialog|open", {{"filters", {{{"extensions", {1}}}}}},
       "invalid args `filters` for command `plugin:dialog|open`: invalid type: integer `1`, expected a string"},
      {"plugin:dialog|open", {{"directory", "yes"}},
       "invalid args `directory` for command `plugin:dialog|open`: invalid type: string \"yes\", expected a boolean"},
      {"plugin:dialog|open", {{"multiple", 1}},
       "invalid args `multiple` for command `plugin:dialog|open`: invalid type: integer `1`, expected a boolean"},
      {"plugin:dialog|open", {{"title", Json::array()}},
       "invalid args `title` for command `plugin:dialog|open`: invalid type: sequence, expected a string"},
      {"plugin:dialog|save", {{"defaultPath", 7}},
       "invalid args `defaultPath` for command `plugin:dialog|save`: invalid type: integer `7`, expected a string"},
      {"plugin:dialog|message", {{"message", 5}},
       "invalid args `message` for command `plugin:dialog|message`: invalid type: integer `5`, expected a string"},
      {"plugin:dialog|confirm", {{"message", Json::object()}},
       "invalid args `message` for command `plugin:dialog|confirm`: invalid type: map, expected a string"},
      {"plugin:process|exit", {{"code", "1"}},
       "invalid args `code` for command `plugin:process|exit`: invalid type: string \"1\", expected i32"},
      {"plugin:process|exit", {{"code", 1.5}},
       "invalid args `code` for command `plugin:process|exit`: invalid type: floating point `1.5`, expected i32"},
      {"plugin:process|exit", {{"code", 4294967296}},
       "invalid args `code` for command `plugin:process|exit`: invalid type: integer `4294967296`, expected i32"},
      {"plugin:opener|open_url", {{"url", 5}},
       "invalid args `url` for command `plugin:opener|open_url`: invalid type: integer `5`, expected a string"},
      {"plugin:opener|open_url", Json::object(), "command plugin:opener|open_url missing required key url"},
      {"plugin:opener|reveal_item_in_dir", {{"path", nullptr}},
       "invalid args `path` for command `plugin:opener|reveal_item_in_dir`: invalid type: null, expected a string"},
      {"plugin:updater|download_and_install", {{"version", 3}},
       "invalid args `version` for command `plugin:updater|download_and_install`: invalid type: integer `3`, expected a string"},
  };
  for (const auto& c : cases) {
    auto reply = s.call(c.name, c.args);
    ASSERT_FALSE(reply) << c.name << " " << c.args.dump();
    EXPECT_EQ(reply.error(), c.error);
  }
  // The table includes three exit calls, so a zero here shows that a refused code does not quit
  // either.
  EXPECT_EQ(s.quits, 0);
  EXPECT_TRUE(s.fx.dialogs.asked.empty()) << "no dialog is shown for a refused call";
}

TEST(ShellServices, WellFormedCallsReachTheirService) {
  Services s;
  // The answers are queued before the calls: the path is what the folder dialog returns, and the
  // confirmation is the user's yes.
  s.fx.dialogs.paths = {s.fx.home.path()};
  s.fx.dialogs.confirmations = {true};
  // A null filters value is accepted as if the key were absent, unlike the string refused in the
  // table above.
  auto folder = s.call("plugin:dialog|open", {{"directory", true}, {"title", "Pick"}, {"filters", nullptr}});
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(*folder, s.fx.home.path().string());
  auto confirmed = s.call("plugin:dialog|confirm", {{"message", "Delete?"}});
  ASSERT_TRUE(confirmed) << confirmed.error();
  EXPECT_EQ(*confirmed, true);
  // The dialogs record the title for the open call and the message for the confirm call, in the
  // order they were shown.
  EXPECT_EQ(s.fx.dialogs.asked, (std::vector<std::string>{"Pick", "Delete?"}));

  auto exited = s.call("plugin:process|exit", {{"code", 3}});
  ASSERT_TRUE(exited) << exited.error();
  // The exit call stores its code for the host to read and runs the quit callback once.
  EXPECT_EQ(s.services.exit_code(), 3);
  EXPECT_EQ(s.quits, 1);

  // A plugin name that is not permitted is still handled here: the helper expects handle to return
  // true, and the refusal arrives as the reply.
  auto refused = s.call("plugin:window|set_size", {{"width", 1}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "plugin:window|set_size not allowed");

  // For an ordinary command handle must return false and leave the callback alone, so that the
  // caller can still answer the call itself; a delivery here fails the test.
  bridge::Deliver unused = [](bridge::Reply) { ADD_FAILURE() << "not a service call"; };
  EXPECT_FALSE(s.services.handle("path_exists", Json::object(), unused));
}

}  // namespace
}  // namespace vorne
