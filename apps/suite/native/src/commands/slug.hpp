#pragma once
#include <string>
#include <string_view>

namespace vorne::commands {

// Lower-case ASCII letters and digits; every run of anything else becomes one '-', none at the
// ends. May be empty (a name with no ASCII letter or digit).
std::string slugify(std::string_view name);

}  // namespace vorne::commands
