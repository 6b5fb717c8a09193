#pragma once
// The one sentence every failing libgit2 call becomes, and the library's once-per-process start.
#include <string>

#include "base/result.hpp"

namespace vorne::git {

// Initialises libgit2 the first time it is called in the process; later calls answer the first
// outcome. A failed start is written to standard error once, with the code and the library's text.
Result<void> ensure_library();

// Forgets the thread's last library error, so a later text never describes an older failure.
void clear_error();

// "<message>; class=<Name> (<n>); code=<Name> (<n>)" for the thread's last error and `code`.
std::string error_text(int code);

// A failure carrying error_text(code).
inline std::unexpected<std::string> failure(int code) { return fail(error_text(code)); }

}  // namespace vorne::git
