#include "bridge/reply_envelope.hpp"

#include "bridge/json_text.hpp"

namespace vorne::bridge {

std::string reply_envelope(const Reply& reply) {
  // Written around the reply rather than by wrapping it in a new value, which would copy it whole.
  std::string out;
  if (reply) {
    reserve_text(out, json_text_size_hint(*reply) + 20);
    out += "{\"ok\":true,\"value\":";
    append_json_text(out, *reply);
  } else {
    out += "{\"ok\":false,\"error\":";
    append_json_text(out, Json(reply.error()));
  }
  out += '}';
  return out;
}

}  // namespace vorne::bridge
