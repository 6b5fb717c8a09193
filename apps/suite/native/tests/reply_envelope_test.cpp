#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8_text.hpp"
#include "bridge/json_text.hpp"
#include "bridge/reply_envelope.hpp"
#include "reply_lines_reader.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

using namespace std::string_literals;
using testing::joined_lines;
using testing::utf8_of_utf16le;

using bridge::TextForm;
constexpr TextForm kForms[] = {TextForm::utf8, TextForm::ascii};

// What the page has always received: the library's own writer (`ascii`: with its ensure_ascii).
std::string library_text(const Json& value, TextForm form = TextForm::utf8) {
  return value.dump(-1, ' ', form == TextForm::ascii, Json::error_handler_t::replace);
}

std::string written_text(const Json& value, TextForm form = TextForm::utf8) {
  std::string out;
  bridge::append_json_text(out, value, form);
  return out;
}

std::string library_envelope(const bridge::Reply& reply, TextForm form = TextForm::utf8) {
  return library_text(reply ? Json{{"ok", true}, {"value", *reply}} : Json{{"ok", false}, {"error", reply.error()}}, form);
}

// Strings that exercise escapes, multi-byte characters and each way UTF-8 can be broken, with the
// interesting byte at either side of the eight-byte words the writer scans.
std::vector<std::string> tricky_strings() {
  std::vector<std::string> strings = {
      "",
      "plain text, nothing to escape / not even a solidus",
      "\"quoted\" and back\\slash",
      "tab\tnew\nline\rreturn\bback\fform",
      "\x7f delete is not escaped",
      "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x9c\x82 \xe6\x9d\xb1",                  // 2-, 3- and 4-byte characters
      "\x80 lone continuation",
      "overlong \xc0\xaf and \xe0\x80\xaf",
      "surrogate \xed\xa0\x80 half",
      "beyond U+10FFFF \xf4\x90\x80\x80",
      "\xff\xfe bytes that never start anything",
      "cut short at the end \xe2\x82",
      "cut short \xe2\x82" "A then ASCII",
      "cut short \xf0\x9f\x9c then another \xf0\x9f\x9c\x82",
      "\xc3\xa9\x80\xc3",
      std::string("nul\0inside", 10),
  };
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
  strings.push_back(controls);
  for (std::string special : {"\"", "\\", "\n", "\x01", "\x1f", " ", "\x7f", "\xc3\xa9", "\x80"}) {
    for (size_t at = 0; at < 18; ++at) strings.push_back(std::string(at, 'a') + special + std::string(17 - at, 'b'));
  }
  return strings;
}

TEST(JsonText, WritesExactlyWhatTheLibraryWritesForEveryKindOfValue) {
  Json strings = Json::array();
  Json keyed = Json::object();
  for (const auto& text : tricky_strings()) {
    for (auto form : kForms) {
      EXPECT_EQ(written_text(Json(text), form), library_text(Json(text), form))
          << Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
    }
    strings.push_back(text);
    keyed[text] = text;  // keys are written like strings
  }
  const Json values = {
      {"strings", strings},
      {"keyed", keyed},
      {"numbers", {0, -1, 42, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                   std::numeric_limits<std::uint64_t>::max(), 1.5, -0.0, 1e300, 0.1, NAN, INFINITY}},
      {"flags", {true, false, nullptr}},
      {"empty", {{"object", Json::object()}, {"array", Json::array()}, {"string", ""}}},
      {"nested", {{"a", {{"b", {{"c", Json::array({Json::array(), Json::object()})}}}}}}},
      {"binary", Json::binary({1, 2, 3}, 7)},
  };
  for (auto form : kForms) EXPECT_EQ(written_text(values, form), library_text(values, form));
}

TEST(JsonText, MatchesTheLibraryOnRandomBytes) {
  // Bytes drawn mostly from the edges of UTF-8's ranges, where the two writers could disagree.
  const std::vector<unsigned char> alphabet = {'a', ' ', '"', '\\', '\n', 0x00, 0x1f, 0x7f, 0x80, 0x8f, 0x90,
                                               0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xec,
                                               0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xff};
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text(length(random), '\0');
    for (auto& c : text) c = static_cast<char>(alphabet[pick(random)]);
    const Json value = {{text, text}};
    for (auto form : kForms) ASSERT_EQ(written_text(value, form), library_text(value, form)) << "round " << round;
  }
}

TEST(JsonText, MatchesTheLibraryOnRandomValidText) {
  // Valid text goes the fast way: every character that borders an escape decision, at any offset.
  const std::vector<std::string> pieces = {"a", "Z", " ", "!", "#", "[", "]", "~", "\x7f", "\"", "\\", "\n", "\t",
                                           "\x1f", "\x01", std::string(1, '\0'), "\xc3\xa9", "\xe2\x80\x94",
                                           "\xf0\x9f\x9c\x82", "\xef\xbf\xbd", "\xed\x9f\xbf"};
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<size_t> length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (size_t n = length(random); n > 0; --n) text += pieces[pick(random)];
    const Json value = Json::array({text});
    for (auto form : kForms) ASSERT_EQ(written_text(value, form), library_text(value, form)) << "round " << round;
  }
}

TEST(ReplyEnvelope, WrapsValuesAndRefusalsAsThePageExpects) {
  const std::vector<bridge::Reply> replies = {
      Json{{"ok", true}, {"path", "/tmp/x.md"}, {"modifiedMs", 1700000000123ULL}, {"message", nullptr}},
      Json(nullptr),
      Json::array(),
      fail("File changed externally. Reload before saving."),
      fail("Vault path does not exist: /tmp/\xff\xfe"),
  };
  for (const auto& reply : replies) EXPECT_EQ(bridge::reply_envelope(reply), library_envelope(reply));
  EXPECT_EQ(bridge::reply_envelope(Json(nullptr)), R"({"ok":true,"value":null})");
}

TEST(ReplyEnvelope, SnapshotTextIsTheLibrarysText) {
  testing::OpenedUniverseFixture fx;
  testing::write_text(fx.vault / "notes/Battle: \"Aftermath\".md", "---\nname: \"A\\B\"\n---\n\tcaf\xc3\xa9 \xf0\x9f\x9c\x82\n");
  testing::write_text(fx.vault / "notes/bad-\xff-name.md", "# fine text\r\n");
  testing::write_text(fx.vault / "notes/broken.md", "not \xc3 text");
  testing::write_text(fx.vault / "maps/world.png", "\x89PNG");
  testing::write_text(fx.vault / ".orvanel/universe.json", std::string(5000, 'x') + "\"\x01");

  auto reply = fx.call("index_vault", {{"path", fx.vault_text()}});
  ASSERT_TRUE(reply) << reply.error();
  ASSERT_EQ((*reply)["files"].size(), 4u);
  ASSERT_EQ((*reply)["errors"].size(), 1u);
  EXPECT_EQ(bridge::reply_envelope(reply), library_envelope(reply));
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ReplyLines, TextLengthsAreCountedInUtf16Units) {
  // Lengths around the eight-byte steps of the count, with each width of character.
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"", 0},
      {"plain", 5},
      {"caf\xc3\xa9", 4},
      {"\xe6\x9d\xb1\xe9\x96\x80", 2},
      {"\xf0\x9f\x9c\x82", 2},
      {"12345678\xf0\x9f\x9c\x82", 10},
      {"1234567\xf0\x9f\x9c\x82", 9},
      {std::string(64, 'a') + "\xc3\xa9\xf0\x9f\x98\x80\xe6\x9d\xb1" + std::string(9, 'b'), 64 + 1 + 2 + 1 + 9},
      {repeated("ab\xc3\xa9", 40), 40 * 3},  // short ASCII runs between others
      {repeated(std::string(15, 'c') + "\xe6\x9d\xb1", 30), 30 * 16},
  };
  for (const auto& [text, units] : cases) {
    EXPECT_EQ(text::utf16_length(text), units) << text;
    std::string wide;
    text::append_utf16le(wide, text);
    EXPECT_EQ(wide.size(), 2 * units) << text;
    EXPECT_EQ(utf8_of_utf16le(wide), text);
  }
}

TEST(ReplyLines, JoinedInOrderTheyAreTheEnvelope) {
  Json files = Json::array();
  for (int i = 0; i < 40; ++i) {
    files.push_back({{"path", "notes/caf\xc3\xa9 " + std::to_string(i) + ".md"}, {"content", std::string(100, 'a' + i % 26) + "\"\n\\"}});
  }
  // Long texts travel apart from their lines: ASCII, two-, three- and four-byte characters at their
  // ends, a text that is not UTF-8 (written escaped instead), and one next to a short one.
  const std::string long_ascii(400, 'q');
  const std::string four_bytes = "\xf0\x9f\x9c\x82";
  files.push_back({{"path", "long/ascii.md"}, {"content", long_ascii}, {"binary", false}});
  files.push_back({{"path", "long/mixed.md"}, {"content", four_bytes + long_ascii + "caf\xc3\xa9 \xe6\x9d\xb1" + four_bytes}});
  files.push_back({{"path", "long/broken.md"}, {"content", long_ascii + "\xc3"}});
  files.push_back({{"content", std::string(301, '\n') + "\"\\"}, {"title", "short"}, {"body", long_ascii + four_bytes}});
  Json snapshot = {{"root", "/u/\xf0\x9f\x9c\x82"}, {"files", files}, {"count", 40}, {"errors", Json::array({"one", "two"})},
                   {"images", Json::array({std::string(300, 'i'), std::string(300, 'j'), std::string(300, 'k')})}};
  const std::vector<std::pair<bridge::Reply, size_t>> cases = {
      {snapshot, 1000},       // files and images in several lines each, errors too small to cut
      {snapshot, 1},          // one element a line
      {snapshot, 1 << 20},    // nothing large enough: the envelope itself
      {Json::array({files}), 1},  // not an object: the envelope itself
      {fail("Vault path does not exist: /tmp/x"), 1},
  };
  for (const auto& [reply, line_bytes] : cases) {
    const std::string envelope = bridge::reply_envelope(reply);
    for (auto wide : {bridge::WideText::utf8, bridge::WideText::utf16}) {
      const std::string lines = bridge::reply_lines(reply, line_bytes, wide);
      EXPECT_EQ(joined_lines(lines).dump(), Json::parse(envelope).dump()) << line_bytes;
      if (lines.find('\n') == std::string::npos) {
        EXPECT_EQ(lines, library_envelope(reply, TextForm::ascii));
      }
    }
  }
  const std::string cut = bridge::reply_lines(snapshot, 1000);
  EXPECT_TRUE(cut.starts_with(R"({"ok":true,"value":{"root":"/u/\ud83d\udf02","files":[],"count":40,"errors":["one","two"],"images":[]}})"))
      << cut.substr(0, 200);
  EXPECT_GT(std::count(cut.begin(), cut.end(), '\n'), 4);
  // The long texts are not in the JSON of their lines.
  EXPECT_NE(cut.find(long_ascii + "caf\xc3\xa9"), std::string::npos);
  EXPECT_EQ(cut.find("\\ud83d\\udf02" + long_ascii), std::string::npos);
}

// A universe's worth of files is written by several threads, in pieces that must join to the same
// lines: ASCII texts of odd lengths (UTF-8 blocks) next to texts outside ASCII (UTF-16 blocks, which
// must stay at even offsets however the pieces before them ended).
TEST(ReplyLines, PiecesWrittenSideBySideJoinToTheLines) {
  Json files = Json::array();
  for (int i = 0; i < 5000; ++i) {
    const std::string body =
        i % 3 == 0 ? std::string(257 + i % 7, 'a' + i % 26) : "caf\xc3\xa9 " + std::string(300 + i % 5, 'b');
    files.push_back({{"path", "n/" + std::to_string(i) + ".md"}, {"content", body}, {"size", i}});
  }
  const Json snapshot = {{"root", "/u"}, {"files", files}, {"errors", Json::array()}};
  const Json expected = Json::parse(bridge::reply_envelope(snapshot));
  for (auto wide : {bridge::WideText::utf8, bridge::WideText::utf16}) {
    for (size_t line_bytes : {size_t{700}, size_t{64} << 10}) {
      const auto pieces = bridge::reply_line_pieces(snapshot, line_bytes, wide);
      if (std::thread::hardware_concurrency() > 1) EXPECT_GT(pieces.size(), 2u);
      std::string joined;
      for (const auto& piece : pieces) {
        EXPECT_EQ(piece.size() % 2, 0u);
        joined += piece;
      }
      EXPECT_EQ(joined, bridge::reply_lines(snapshot, line_bytes, wide));
      EXPECT_EQ(joined_lines(joined), expected) << line_bytes;

      // Handed on as they are written, in parts: the same text, each piece ended once.
      std::mutex lock;
      std::map<size_t, std::vector<std::pair<std::string, bool>>> parts;
      const auto streamed = bridge::reply_line_pieces(snapshot, line_bytes, wide,
                                                      [&](size_t index, std::string& part, bool last) {
                                                        const std::scoped_lock held(lock);
                                                        parts[index].emplace_back(part, last);
                                                      });
      EXPECT_TRUE(std::ranges::all_of(streamed, [](const std::string& piece) { return piece.empty(); }));
      ASSERT_EQ(parts.size(), pieces.size());
      std::string streamed_text;
      size_t most_parts = 0;
      for (const auto& [index, list] : parts) {
        std::string piece;
        for (size_t i = 0; i < list.size(); ++i) {
          EXPECT_EQ(list[i].second, i + 1 == list.size()) << index;
          piece += list[i].first;
        }
        EXPECT_EQ(piece.size() % 2, 0u);
        streamed_text += piece;
        most_parts = std::max(most_parts, list.size());
      }
      EXPECT_EQ(streamed_text, joined) << line_bytes;
      if (line_bytes < 1000) {
        EXPECT_GT(most_parts, 10u);
      }
    }
  }
}

// Records as one text written ahead, separated where a line may be cut.
std::string piece_of_all(const Json& records) {
  std::string text;
  for (const auto& record : records) {
    if (!text.empty()) text += bridge::kReadyCut;
    text += record.dump(-1, ' ', true);
  }
  return text;
}

// Records a command wrote ahead as text, several to a piece, some separated where a line may be
// cut, read back as the elements they were written from, in the envelope and in the lines, cut
// wherever or not at all.
TEST(ReplyLines, TextWrittenAheadReadsAsTheValuesItWasWrittenFrom) {
  Json files = Json::array();
  Json pieces = Json::array();
  std::string piece;
  for (int i = 0; i < 30; ++i) {
    Json record = {{"path", "caf\xc3\xa9/" + std::to_string(i) + ".md"}, {"content", "\"quoted\"\n\t\xf0\x9f\x98\x80" + std::string(i * 7, 'x')}};
    if (!piece.empty()) piece += i % 3 == 0 ? std::string(bridge::kReadyCut) : std::string(",");
    piece += record.dump(-1, ' ', true);
    files.push_back(std::move(record));
    if (i % 7 == 6 || i == 29) {
      pieces.push_back(bridge::ready_json(piece));
      piece.clear();
    }
  }
  const Json plain = {{"root", "/u"}, {"files", files}, {"errors", Json::array()}};
  const Json ahead = {{"root", "/u"}, {"files", pieces}, {"errors", Json::array()}};
  const Json expected = Json::parse(bridge::reply_envelope(plain));
  const std::string envelope = bridge::reply_envelope(ahead);
  EXPECT_EQ(Json::parse(envelope), expected);
  EXPECT_GE(bridge::json_text_size_hint(ahead) + 20, envelope.size());
  // One piece of text written ahead is cut too, and a member too small to cut is one line.
  const Json one_piece = {{"root", "/u"}, {"files", Json::array({bridge::ready_json(piece_of_all(files))})}};
  const Json one_expected = Json::parse(bridge::reply_envelope(Json{{"root", "/u"}, {"files", files}}));
  for (size_t line_bytes : {size_t{1}, size_t{600}, size_t{1} << 20}) {
    for (auto wide : {bridge::WideText::utf8, bridge::WideText::utf16}) {
      EXPECT_EQ(joined_lines(bridge::reply_lines(ahead, line_bytes, wide)), expected) << line_bytes;
      EXPECT_EQ(joined_lines(bridge::reply_lines(one_piece, line_bytes, wide)), one_expected) << line_bytes;
    }
  }
  EXPECT_GT(std::ranges::count(bridge::reply_lines(one_piece, 600), '\n'), 3);
  EXPECT_FALSE(bridge::is_ready_json(Json::binary({1, 2, 3})));
}

}  // namespace
}  // namespace vorne
