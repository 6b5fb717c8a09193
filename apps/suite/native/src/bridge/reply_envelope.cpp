#include "bridge/reply_envelope.hpp"

#include <algorithm>
#include <vector>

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

}  // namespace

std::string reply_envelope(const Reply& reply) { return envelope_text(reply, TextForm::utf8); }

std::string reply_lines(const Reply& reply, std::size_t line_bytes) {
  constexpr auto form = TextForm::ascii;
  if (!reply || !reply->is_object()) return envelope_text(reply, form);
  const auto& members = reply->get_ref<const Json::object_t&>();
  std::vector<const Json::object_t::value_type*> cut;
  for (const auto& member : members) {
    if (member.second.is_array() && member.second.size() > 1 && json_text_size_hint(member.second) > line_bytes) {
      cut.push_back(&member);
    }
  }
  if (cut.empty()) return envelope_text(reply, form);

  std::string out;
  reserve_text(out, json_text_size_hint(*reply) + 20 + cut.size() * 64);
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
  for (const auto* member : cut) {
    std::string name;
    append_json_text(name, Json(member->first), form);
    size_t line_start = out.size();
    for (const auto& element : member->second) {
      if (out.size() == line_start || out.size() - line_start >= line_bytes) {
        if (out.size() != line_start) out += ']';
        out += '\n';
        line_start = out.size();
        out += '[';
        out += name;
      }
      out += ',';
      if (!is_ready_json(element)) {
        append_json_text(out, element, form);
        continue;
      }
      // Text written ahead: cut where it allows, each piece a line of its own.
      const auto& bytes = element.get_binary();
      std::string_view ready(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      for (size_t cut; (cut = ready.find(kReadyCut)) != std::string_view::npos; ready.remove_prefix(cut + kReadyCut.size())) {
        out += ready.substr(0, cut);
        out += "]\n[";
        line_start = out.size() - 1;
        out += name;
        out += ',';
      }
      out += ready;
    }
    out += ']';
  }
  return out;
}

}  // namespace vorne::bridge
