// Every command whose reply can outgrow one script message, over universes sized around the
// large-reply threshold, the line size past which a member is cut into lines, and the batches and
// reader shares in which a universe's records are written ahead: the page gets each reply whole,
// whether it crosses in the message, from the scheme or in memory files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "bridge/reply_envelope.hpp"
#include "host/large_replies.hpp"
#include "host/shared_replies.hpp"
#include "reply_lines_reader.hpp"
#include "universe_fixture.hpp"
#include "web_process/reply_protocol.hpp"

namespace vorne {
namespace {

using testing::joined_lines;
using testing::write_text;

struct Shape {
  const char* name;
  size_t notes;
  size_t bytes;       // of each note
  bool wide = false;  // text outside ASCII
};

const Shape kShapes[] = {
    // Universes the story application failed to open.
    {"100 notes of 2,600 bytes", 100, 2600},
    {"150 notes of 1,800 bytes", 150, 1800},
    {"300 notes of 1,000 bytes", 300, 1000},
    {"150 notes of 1,800 bytes outside ASCII", 150, 1800, true},
    // Around the threshold of the large route (host::kLargeReplyBytes).
    {"a small universe", 20, 1000},
    {"just below the large route", 100, 2000},
    {"just above the large route", 100, 2500},
    // Records written ahead in batches (64) and reader shares (256 files), one share past a line.
    {"one batch", 64, 4500},
    {"one batch and one record", 65, 4500},
    {"one reader's share past a line", 256, 2600},
    {"two readers' shares", 257, 2600},
    // Many short records, and one long note.
    {"2,000 notes of 200 bytes", 2000, 200},
    {"3,000 notes of 100 bytes", 3000, 100},
    {"one note of 300 KB", 1, 300 * 1024},
    {"one note of 600 KB outside ASCII", 1, 600 * 1024, true},
};

std::string note_text(size_t index, size_t bytes, bool wide) {
  std::string text = "---\nname: Note " + std::to_string(index) + "\n---\n\"Quoted\" \\ tab\there\n";
  const std::string piece = wide ? "K\xc3\xa9la \xe6\x9d\xb1\xe9\x96\x80 \xf0\x9f\x9c\x82 " : "ledger line ";
  while (text.size() + piece.size() <= bytes) text += piece;
  text.append(bytes - text.size(), 'x');
  return text;
}

void write_universe(const std::filesystem::path& root, const Shape& shape) {
  for (size_t i = 0; i < shape.notes; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "notes/n-%05zu.md", i);
    write_text(root / name, note_text(i, shape.bytes, shape.wide));
  }
}

// The reply as the dispatcher hands it to the bridge: text written ahead still unwritten.
bridge::Reply dispatch(testing::UniverseFixture& fx, std::string_view name, const Json& args) {
  std::optional<bridge::Reply> reply;
  EXPECT_TRUE(fx.dispatcher.dispatch(name, args, fx.env, fx.executor, [&](bridge::Reply r) { reply = std::move(r); }));
  return reply ? std::move(*reply) : fail("no reply was delivered");
}

struct Route {
  bool large = false;
  bool cut = false;  // written as several lines
  auto operator<=>(const Route&) const = default;
};

// What the page makes of the reply on each carrier, against the reply as one message.
Route expect_whole_on_every_carrier(const bridge::Reply& reply, const std::string& label) {
  const Json expected = Json::parse(bridge::reply_envelope(reply));
  host::LargeReplies kept;
  const Json message = Json::parse(host::reply_message(kept, reply));
  if (!host::is_large_reply(reply)) {
    EXPECT_EQ(message, expected) << label;
    return {};
  }
  // From the scheme, under its token.
  const auto path = message.at("fetch").get<std::string>();
  auto lines = kept.take(path.substr(host::kLargeReplyPath.size()));
  EXPECT_TRUE(lines) << label;
  if (!lines) return {true};
  EXPECT_EQ(joined_lines(*lines), expected) << label;
  // In memory files, texts in UTF-16.
  auto files = host::reply_in_memory_files(reply);
  EXPECT_TRUE(files) << label << ": " << (files ? "" : files.error());
  if (files) {
    std::string joined;
    for (const auto& file : *files) {
      const auto size = reply_protocol::sealed_size(file.get());
      EXPECT_TRUE(size) << label;
      std::string text(size.value_or(0), '\0');
      EXPECT_EQ(::pread(file.get(), text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
      joined += text;
    }
    EXPECT_EQ(joined_lines(joined), expected) << label;
  }
  return {true, lines->find('\n') != std::string::npos};
}

TEST(ReplyRoutes, EveryLargeReplyCommandArrivesWholeAtEverySize) {
  std::map<std::string, std::set<Route>> routes;
  for (const auto& shape : kShapes) {
    testing::OpenedUniverseFixture fx;
    write_universe(fx.vault, shape);
    const std::string first = fx.at("notes/n-00000.md");
    fx.dialogs.paths.push_back(fx.vault);
    const std::vector<std::pair<std::string, Json>> calls = {
        {"index_vault", {{"path", fx.vault_text()}}},
        {"hm_index_vault", {{"path", fx.vault_text()}}},
        {"read_universe_folder", {{"path", fx.vault_text()}}},
        {"open_universe_dialog", Json::object()},
        {"index_canon_assets", {{"universePath", fx.vault_text()}}},
        {"read_file", {{"path", first}}},
        {"read_file_base64", {{"vaultPath", fx.vault_text()}, {"relativePath", "notes/n-00000.md"}}},
        {"read_project_file", {{"path", first}}},
    };
    for (const auto& [command, args] : calls) {
      const std::string label = command + " on " + shape.name;
      const auto reply = dispatch(fx, command, args);
      ASSERT_TRUE(reply) << label << ": " << reply.error();
      routes[command].insert(expect_whole_on_every_carrier(reply, label));
      // The texts are the notes on disk, not merely what the envelope says.
      const Json value = Json::parse(bridge::reply_envelope(reply)).at("value");
      if (value.is_object() && value.contains("files")) {
        size_t notes = 0;
        for (const auto& file : value["files"]) {
          if (!file["relativePath"].get<std::string>().starts_with("notes/")) continue;
          EXPECT_EQ(file["content"], note_text(notes, shape.bytes, shape.wide)) << label << " " << file["relativePath"];
          ++notes;
        }
        EXPECT_EQ(notes, shape.notes) << label;
      }
    }
  }
  // The table reaches every route each command's replies can take.
  const std::set<Route> all = {{false, false}, {true, false}, {true, true}};
  for (const char* snapshot : {"index_vault", "hm_index_vault", "read_universe_folder", "open_universe_dialog"}) {
    EXPECT_EQ(routes[snapshot], all) << snapshot;
  }
  for (const char* single : {"index_canon_assets", "read_file", "read_file_base64", "read_project_file"}) {
    EXPECT_EQ(routes[single], (std::set<Route>{{false, false}, {true, false}})) << single;
  }
}

}  // namespace
}  // namespace vorne
