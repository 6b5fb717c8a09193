/*
 * Builds the slug in one pass, holding each dash back until a later letter or digit shows it is
 * needed.
 */
#include "commands/slug.hpp"

namespace vorne::commands {

std::string slugify(std::string_view name) {
  std::string slug;
  bool pending_dash = false;
  for (unsigned char c : name) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) {
      pending_dash = true;
      continue;
    }
    if (pending_dash && !slug.empty()) slug.push_back('-');
    pending_dash = false;
    // Setting bit 0x20 lower-cases an ASCII letter: 'A' (0x41) becomes 'a' (0x61).
    slug.push_back(letter ? static_cast<char>(c | 0x20) : static_cast<char>(c));
  }
  return slug;
}

}  // namespace vorne::commands
