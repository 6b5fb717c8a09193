#pragma once
// Which folders and files the page may name. A folder is granted only by the user's choice: a
// folder picked in a dialog (this run or an earlier one), or a universe the application created.
// A file is granted when it lies inside such a folder, or, for project files, when the user chose
// that very file in a project dialog. What lies on disk (a data folder, a repository) is never
// evidence of a choice. Command rows name their path arguments with the fields below, so every
// path passes the same check before its command runs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/bound.hpp"
#include "commands/path_rules.hpp"
#include "config/asset_scope.hpp"
#include "config/chosen_folders.hpp"

namespace vorne::commands {

inline constexpr std::string_view kNotGranted = "Path is outside the universe folders opened in this session.";

// `requested` as it resolves now: its nearest existing ancestor in canonical form (links
// followed), the rest as written. Nothing when it is not absolute, holds a NUL byte, or climbs
// with ".." where nothing exists to resolve it.
std::optional<std::filesystem::path> resolved_now(std::string_view requested);

// The granted folder (of this run, or remembered from an earlier one) that is or holds the
// resolved path `resolved`.
std::optional<std::filesystem::path> granted_folder_holding(const bridge::CommandEnv& env,
                                                            const std::filesystem::path& resolved);

// Admits a folder or file that lies inside a granted folder; otherwise the sentence above.
Result<void> admit_inside_granted(bridge::CommandEnv& env, const std::string& requested);

// Admits a project file inside a granted folder, or one the user chose in a project dialog.
Result<void> admit_project_file(bridge::CommandEnv& env, const std::string& requested);

// The granted folder that holds `requested`, opened for descriptor-relative work, with the path
// relative to it. `target` keeps the spelling asked for.
Result<paths::RootedTarget> open_granted(const bridge::CommandEnv& env, std::string_view requested);

// A granted folder the page has opened as a universe: the asset scheme may now serve its images.
void grant_universe(config::AssetScope& scope, const std::filesystem::path& folder);

// A folder the user chose in a native dialog, or a universe the application created there: granted
// in this run and remembered for later ones.
void grant_chosen(bridge::CommandEnv& env, const std::filesystem::path& folder);

// A project file the user chose in a native dialog (after it was written, for a save dialog).
void grant_chosen_file(bridge::CommandEnv& env, const std::filesystem::path& file);

// The argument fields of a path argument, with the grant it needs.
namespace grant {

template <bridge::Key K>
using folder = bridge::arg::granted<bridge::arg::text<K>, bridge::Grant::folder, &admit_inside_granted>;
template <bridge::Key K>
using file = bridge::arg::granted<bridge::arg::text<K>, bridge::Grant::file, &admit_inside_granted>;
template <bridge::Key K>
using project_file = bridge::arg::granted<bridge::arg::text<K>, bridge::Grant::project_file, &admit_project_file>;

}  // namespace grant

}  // namespace vorne::commands
