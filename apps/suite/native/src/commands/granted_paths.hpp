#pragma once
// Absolute paths the page names directly (`save_file`, `read_file`) are served only inside the
// universe folders the user opened in this run, so a script in the page cannot reach other files.
#include <filesystem>
#include <string_view>

#include "bridge/bound.hpp"
#include "commands/path_rules.hpp"
#include "config/asset_scope.hpp"
#include "config/chosen_folders.hpp"

namespace vorne::commands {

inline constexpr std::string_view kNotGranted = "Path is outside the universe folders opened in this session.";

// The granted universe folder that holds `requested` (judged by its canonical form), opened for
// descriptor-relative work, with the path relative to it. `target` keeps the spelling asked for.
Result<paths::RootedTarget> open_granted(const config::AssetScope& scope, std::string_view requested);

// A universe folder the user opened: its files may now be read and saved by absolute path.
void grant_universe(config::AssetScope& scope, const std::filesystem::path& folder);

// A folder the user chose in a native dialog, or a universe the application created there: granted
// in this run and remembered for later ones.
void grant_chosen(config::AssetScope& scope, config::ChosenFolders* chosen, const std::filesystem::path& folder);

// A folder the page asks to read as a universe: granted only when the user chose it in this or an
// earlier run, or it already is a universe (it holds the data folder). True when it is granted.
bool grant_known(config::AssetScope& scope, const config::ChosenFolders* chosen, const std::filesystem::path& folder);

// Commands that name a universe folder (`vaultPath`, `universePath`) work only inside a granted one.
Result<void> check_granted(const config::AssetScope& scope, std::string_view folder);

// A table row's handler whose first argument names a universe folder: it runs only inside a
// granted one, and otherwise answers the sentence above.
template <auto Handler>
constexpr auto in_granted_folder = [](bridge::CommandEnv& env, const std::string& folder,
                                      const auto&... rest) -> bridge::Reply {
  if (auto inside = check_granted(env.asset_scope, folder); !inside) return fail(std::move(inside.error()));
  return bridge::detail::call<Handler>(env, folder, rest...);
};

}  // namespace vorne::commands
