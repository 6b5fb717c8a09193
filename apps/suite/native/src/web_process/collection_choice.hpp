#pragma once
// When the module in the web process collects the page's garbage before a large reply: the engine's
// synchronous collection is meant for the engine's own tests and is no part of its interface, so it
// is used only where the host allows it and on engine versions it was measured on (the reply's
// texts then reuse the memory of the snapshot the page let go); elsewhere the public hint.
#include <span>

namespace vorne::reply_protocol {

struct EngineVersion {
  unsigned major = 0;
  unsigned minor = 0;
};

inline constexpr EngineVersion kMeasuredEngines[] = {{2, 50}};

enum class Collection { synchronous, hint };

inline Collection collection_for(bool allowed, EngineVersion engine,
                                 std::span<const EngineVersion> measured = kMeasuredEngines) {
  if (!allowed) return Collection::hint;
  for (const auto& version : measured) {
    if (version.major == engine.major && version.minor == engine.minor) return Collection::synchronous;
  }
  return Collection::hint;
}

}  // namespace vorne::reply_protocol
