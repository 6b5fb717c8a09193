#include "bridge/reply_envelope.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/shares.hpp"
#include "base/utf8_text.hpp"
#include "bridge/json_text.hpp"

namespace vorne::bridge {

namespace {

std::string envelope_text(const Reply& reply, TextForm form) {
  // Written around the reply rather than by wrapping it in a new value, which would copy it whole.
  std::string out;
  if (reply) {
    reserve_text(out, json_text_size_hint(*reply) + 20);
    out += "{\"ok\":true,\"value\":";
    append_json_text(out, *reply, form);
  } else {
    out += "{\"ok\":false,\"error\":";
    append_json_text(out, Json(reply.error()), form);
  }
  out += '}';
  return out;
}

// One member's elements, a few to a line. A long text that is a member of an element is not
// escaped into the line: the element holds "" in its place, and the text follows the line in its
// text block (see `reply_lines`).
//
// With `flush`, the text written so far is handed on between lines once it passes twice the line
// size, and its room reused: a piece of tens of MiB then never stands whole in memory, and the
// writer keeps to memory already touched instead of faulting in fresh pages.
using Flush = std::function<void(std::string& part)>;

class LineWriter {
 public:
  LineWriter(std::string& out, const std::string& name, std::size_t line_bytes, WideText wide, Flush flush)
      : out_(out), name_(name), line_bytes_(line_bytes), wide_(wide), flush_(std::move(flush)) {}

  // Bytes handed on by `flush` so far: the offset of `out` in the piece.
  std::size_t flushed() const { return flushed_; }

  void add(const Json& element) {
    // A line's texts are placed by element index, which a piece written ahead does not keep.
    if (ready_in_line_) end();
    start_if_needed();
    out_ += ',';
    ++elements_;
    if (!element.is_object()) {
      append_json_text(out_, element, kForm);
      return;
    }
    out_ += '{';
    bool first = true;
    for (const auto& [key, value] : element.get_ref<const Json::object_t&>()) {
      if (!first) out_ += ',';
      first = false;
      append_json_text(out_, Json(key), kForm);
      out_ += ':';
      if (kept_apart(value)) {
        out_ += "\"\"";
        const auto& text = value.get_ref<const std::string&>();
        texts_.push_back({elements_, key, &text, text::utf16_length(text)});
        block_bytes_ += text.size();
        // Each character outside ASCII has fewer UTF-16 units than bytes.
        ascii_ = ascii_ && texts_.back().length == text.size();
      } else {
        append_json_text(out_, value, kForm);
      }
    }
    out_ += '}';
  }

  // Elements written ahead, comma-separated; they hold no text apart.
  void add_ready(std::string_view ready) {
    if (!texts_.empty()) end();
    start_if_needed();
    out_ += ',';
    out_ += ready;
    ready_in_line_ = true;
  }

  // Ends the line (if one is open) with its text block.
  void end() {
    if (line_start_ == std::string::npos) return;
    if (!texts_.empty()) {
      const bool utf16 = wide_ == WideText::utf16 && !ascii_;
      size_t block_size = 0;
      for (const auto& apart : texts_) block_size += utf16 ? 2 * apart.length : apart.text->size();
      std::string header = "[" + name_ + "," + std::to_string(block_size) + (utf16 ? ",\"utf-16\"" : ",\"utf-8\"");
      for (const auto& apart : texts_) {
        header += ',';
        header += std::to_string(apart.element);
        header += ',';
        append_json_text(header, Json(apart.key), kForm);
        header += ',';
        header += std::to_string(apart.length);
      }
      header += ']';
      out_.replace(line_start_ + 1, name_.size(), header);
      // UTF-16 text starts at an even offset, so that the page can take it as 16-bit units.
      if (utf16 && (flushed_ + out_.size()) % 2 == 1) out_ += ' ';
      out_ += "]\n";
      for (const auto& apart : texts_) {
        if (utf16) {
          text::append_utf16le(out_, *apart.text);
        } else {
          out_ += *apart.text;
        }
      }
    } else {
      out_ += ']';
    }
    line_start_ = std::string::npos;
    texts_.clear();
    block_bytes_ = 0;
    elements_ = 0;
    ready_in_line_ = false;
    ascii_ = true;
    if (flush_ && out_.size() >= 2 * line_bytes_) {
      flushed_ += out_.size();
      flush_(out_);
      out_.clear();
    }
  }

 private:
  static constexpr auto kForm = TextForm::ascii;
  // Shorter texts cost less escaped in the line than kept apart.
  static constexpr std::size_t kApartBytes = 256;

  struct TextApart {
    std::size_t element;  // its index in the line's array
    std::string key;
    const std::string* text;
    std::size_t length;  // in UTF-16 units
  };

  static bool kept_apart(const Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return text.size() >= kApartBytes && text::is_valid_utf8(text);
  }

  void start_if_needed() {
    if (line_start_ != std::string::npos && out_.size() - line_start_ + block_bytes_ < line_bytes_) return;
    end();
    out_ += '\n';
    line_start_ = out_.size();
    out_ += '[';
    out_ += name_;
  }

  std::string& out_;
  const std::string& name_;
  const std::size_t line_bytes_;
  const WideText wide_;
  const Flush flush_;
  std::size_t flushed_ = 0;
  std::size_t line_start_ = std::string::npos;
  std::size_t elements_ = 0;
  bool ready_in_line_ = false;
  bool ascii_ = true;
  std::vector<TextApart> texts_;
  std::size_t block_bytes_ = 0;
};

}  // namespace

std::string reply_envelope(const Reply& reply) { return envelope_text(reply, TextForm::utf8); }

namespace {

// Elements a thread takes at least: below that a second thread costs more than it saves.
constexpr std::size_t kElementsPerShare = 512;
constexpr std::size_t kMaxShares = 6;

// Every piece ends at an even length, so that the next one starts at an even offset of the reply
// and its UTF-16 texts stay at even offsets. A piece of lines may end in a text block, so it takes
// an empty line of its member (and a space after it when still odd). `flushed`: the bytes of the
// piece already handed on before `piece`.
void end_at_even_length(std::string& piece, std::size_t flushed, const std::string& name) {
  if ((flushed + piece.size()) % 2 == 0) return;
  piece += "\n[";
  piece += name;
  piece += ']';
  if ((flushed + piece.size()) % 2 == 1) piece += ' ';
}

// A member written as lines: several elements, or text written ahead, which may hold several.
bool can_be_cut(const Json& member) {
  if (!member.is_array()) return false;
  const auto& elements = member.get_ref<const Json::array_t&>();
  return elements.size() > 1 || std::ranges::any_of(elements, [](const Json& e) { return is_ready_json(e); });
}

// A line written whole may hold text written ahead, whose records are separated by `kReadyCut`: its
// line end is only whitespace to JSON, but to the page it would end the line mid-value.
std::string& one_line(std::string& line) {
  for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 1)) line[at] = ' ';
  return line;
}
std::string one_line(std::string&& line) { return std::move(one_line(line)); }

// One member's elements [from, to) as lines; returns the bytes handed to `flush` (see LineWriter).
size_t write_elements(std::string& out, const std::string& name, const Json::array_t& elements, size_t from,
                      size_t to, std::size_t line_bytes, WideText wide, const Flush& flush) {
  size_t hint = 0;
  for (size_t i = from; i < to; ++i) hint += json_text_size_hint(elements[i]);
  if (wide == WideText::utf16) hint *= 2;
  // Streamed, the text holds a few lines at a time (a line's texts in UTF-16 may double it).
  reserve_text(out, (flush ? std::min(hint, 5 * line_bytes) : hint) + 64);
  LineWriter line(out, name, line_bytes, wide, flush);
  for (size_t i = from; i < to; ++i) {
    const auto& element = elements[i];
    if (!is_ready_json(element)) {
      line.add(element);
      continue;
    }
    // Text written ahead: cut where it allows, each piece a line of its own.
    const auto& bytes = element.get_binary();
    std::string_view ready(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t at; (at = ready.find(kReadyCut)) != std::string_view::npos;
         ready.remove_prefix(at + kReadyCut.size())) {
      line.add_ready(ready.substr(0, at));
      line.end();
    }
    line.add_ready(ready);
  }
  line.end();
  return line.flushed();
}

}  // namespace

std::vector<std::string> reply_line_pieces(const Reply& reply, std::size_t line_bytes, WideText wide,
                                           const PieceSink& sink) {
  constexpr auto form = TextForm::ascii;
  std::vector<std::string> pieces;
  auto finish = [&sink](std::size_t index, std::string& piece) {
    if (!sink) return;
    sink(index, piece, true);
    piece = std::string();
  };
  if (!reply || !reply->is_object()) {
    pieces.push_back(one_line(envelope_text(reply, form)));
    finish(0, pieces.back());
    return pieces;
  }
  const auto& members = reply->get_ref<const Json::object_t&>();
  std::vector<const Json::object_t::value_type*> cut;
  for (const auto& member : members) {
    if (can_be_cut(member.second) && json_text_size_hint(member.second) > line_bytes) cut.push_back(&member);
  }
  if (cut.empty()) {
    pieces.push_back(one_line(envelope_text(reply, form)));
    finish(0, pieces.back());
    return pieces;
  }

  std::string& out = pieces.emplace_back();
  out += "{\"ok\":true,\"value\":{";
  bool first = true;
  for (const auto& member : members) {
    if (!first) out += ',';
    first = false;
    append_json_text(out, Json(member.first), form);
    out += ':';
    if (std::ranges::find(cut, &member) != cut.end()) {
      out += "[]";
    } else {
      append_json_text(out, member.second, form);
    }
  }
  out += "}}";
  one_line(out);
  if (out.size() % 2 == 1) out += ' ';
  finish(0, out);
  for (const auto* member : cut) {
    std::string name;
    append_json_text(name, Json(member->first), form);
    const auto& elements = member->second.get_ref<const Json::array_t&>();
    // Lines stand alone, so contiguous shares of the elements are written side by side.
    const size_t shares = base::share_count(elements.size(), kElementsPerShare, kMaxShares);
    std::vector<std::string> written(shares);
    const size_t first_index = pieces.size();
    base::run_shares(elements.size(), shares, [&](size_t share, size_t from, size_t to) {
      const size_t index = first_index + share;
      Flush flush;
      if (sink) flush = [&sink, index](std::string& part) { sink(index, part, false); };
      const size_t flushed = write_elements(written[share], name, elements, from, to, line_bytes, wide, flush);
      end_at_even_length(written[share], flushed, name);
      finish(index, written[share]);
    });
    for (auto& piece : written) pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::string reply_lines(const Reply& reply, std::size_t line_bytes, WideText wide) {
  auto pieces = reply_line_pieces(reply, line_bytes, wide);
  if (pieces.size() == 1) return std::move(pieces.front());
  size_t size = 0;
  for (const auto& piece : pieces) size += piece.size();
  std::string out;
  reserve_text(out, size);
  for (const auto& piece : pieces) out += piece;
  return out;
}

}  // namespace vorne::bridge
