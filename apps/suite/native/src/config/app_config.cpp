/*
 * Assembles the program's configuration from compiled-in values and provides the version parsing
 * and ordering that go with it. build_app_config starts from the defaults of AppConfig, parses its
 * version text and overlays the build settings; a malformed version is its one way to fail.
 * parse_semantic_version and is_newer can also be used alone to compare two versions.
 */
#include "config/app_config.hpp"

#include <charconv>
#include <fmt/format.h>

#ifndef VORNE_IDENTIFIER
// The guards let the build define its own values; these are the fallbacks.
#define VORNE_IDENTIFIER "app.orvanel.vorne"
#endif
#ifndef VORNE_UPDATE_ENDPOINT
#define VORNE_UPDATE_ENDPOINT ""
#endif
#ifndef VORNE_UPDATE_PUBKEY
#define VORNE_UPDATE_PUBKEY ""
#endif
#ifndef VORNE_FEEDBACK_FORM_URL
#define VORNE_FEEDBACK_FORM_URL ""
#endif

namespace vorne::config {

namespace {

// Accepts digits only, without leading zeros: "0" and "10" pass, "01", "1a" and an empty text do
// not. A number too large for unsigned fails as well.
bool parse_number(std::string_view text, unsigned& out) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(const std::string& text) {
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == 'v') rest.remove_prefix(1);
  // Build metadata is cut before the dash is searched, or the dash in "1.2.3+a-b" would be taken
  // for a pre-release.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) rest = rest.substr(0, plus);
  SemanticVersion version;
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (version.pre_release.empty()) return fail(fmt::format("Invalid version: {}", text));
  }
  unsigned* parts[] = {&version.major, &version.minor, &version.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = rest.find('.');
    std::string_view piece = i < 2 ? rest.substr(0, dot) : rest;
    if ((i < 2 && dot == std::string_view::npos) || !parse_number(piece, *parts[i])) {
      return fail(fmt::format("Invalid version: {}", text));
    }
    if (i < 2) rest.remove_prefix(dot + 1);
  }
  return version;
}

// The defaulted comparison of SemanticVersion would not do here: it compares pre_release as plain
// text, which puts an empty one first and "rc.10" before "rc.9".
bool is_newer(const SemanticVersion& candidate, const SemanticVersion& current) {
  auto core = [](const SemanticVersion& v) { return std::tuple(v.major, v.minor, v.patch); };
  if (core(candidate) != core(current)) return core(candidate) > core(current);
  if (candidate.pre_release.empty() != current.pre_release.empty()) return candidate.pre_release.empty();
  // Both pre-releases of the same core: compare dot-separated identifiers.
  std::string_view a = candidate.pre_release, b = current.pre_release;
  while (!a.empty() || !b.empty()) {
    // All shared identifiers were equal, so the longer list wins: "rc.1" is newer than "rc".
    if (a.empty() || b.empty()) return b.empty() && !a.empty();
    auto take = [](std::string_view& s) {
      auto dot = s.find('.');
      auto id = s.substr(0, dot);
      s = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
      return id;
    };
    auto ia = take(a), ib = take(b);
    unsigned na = 0, nb = 0;
    bool numeric_a = parse_number(ia, na), numeric_b = parse_number(ib, nb);
    if (numeric_a && numeric_b) {
      if (na != nb) return na > nb;
    } else if (numeric_a != numeric_b) {
      // With "1" against "beta", the candidate "beta" is the newer one.
      return !numeric_a;  // alphanumeric identifiers sort after numeric ones
    } else if (ia != ib) {
      return ia > ib;
    }
  }
  return false;
}

Result<AppConfig> build_app_config() {
  AppConfig config;
  auto version = parse_semantic_version(config.version_text);
  if (!version) return fail(version.error());
  config.version = *version;
  config.identifier = VORNE_IDENTIFIER;
  config.window.title = config.product_name;
  config.asset_scope = {"$HOME/**", "$HOME/**/.orvanel/**"};
  // An empty setting leaves the list empty instead of adding a blank endpoint.
  if (std::string endpoint = VORNE_UPDATE_ENDPOINT; !endpoint.empty()) config.updater.endpoints = {endpoint};
  config.updater.pubkey = VORNE_UPDATE_PUBKEY;
  config.feedback_form_url = VORNE_FEEDBACK_FORM_URL;
  return config;
}

}  // namespace vorne::config
