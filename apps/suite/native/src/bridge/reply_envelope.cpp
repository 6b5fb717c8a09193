#include "bridge/reply_envelope.hpp"

namespace vorne::bridge {

std::string reply_envelope(const Reply& reply) {
  Json out = reply ? Json{{"ok", true}, {"value", *reply}} : Json{{"ok", false}, {"error", reply.error()}};
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vorne::bridge
