/*
 * Builds the command table through which the page reads, saves and exports universes and projects
 * and imports assets. An entry pairs a command name with the thread rule it runs under and a
 * `bound` function, whose `arg::` and `grant::` fields describe the arguments taken from the call.
 * The small functions here adapt the file code to that shape: they pass in the dialogs or opener
 * from `CommandEnv`, turn a cancelled dialog into null and record grants. A grant follows a
 * successful read or write, so a path that failed gains nothing.
 */
#include "commands/brindlewick_commands.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/bound.hpp"
#include "commands/canon_assets.hpp"
#include "commands/granted_paths.hpp"
#include "commands/story_files.hpp"
#include "platform/dialogs.hpp"

namespace vorne::commands {

namespace {

using bridge::bound;
using bridge::CommandEnv;
using bridge::CommandEntry;
using bridge::Reply;
using bridge::Runs;
namespace arg = bridge::arg;

const platform::FileFilter kExportFilter{"Export file", {"json", "ink", "html"}};
// This object serves as the pick filter, as a template argument and, by its address, as the mark
// of a project save in `save_dialog`. A copy of it with equal contents would not count as a
// project save.
const platform::FileFilter kProjectFilter{"Brindlewick Project", {"brindlewick.json", "json"}};

Reply read_universe_granting(CommandEnv& env, const std::string& universe) {
  auto snapshot = read_universe(universe);
  // The folder is a granted one (its field admitted it): its images may now be shown.
  if (snapshot) grant_universe(env.asset_scope, universe);
  return snapshot;
}

// Unlike `read_universe_granting`, the folder comes from the dialog and no grant field has
// admitted it, so `grant_chosen` runs here, and only once the folder has been read as a universe.
Reply open_universe_dialog(CommandEnv& env) {
  auto chosen = env.dialogs.pick_folder("");
  if (!chosen) return Json(nullptr);
  auto snapshot = read_universe(*chosen);
  if (snapshot) grant_chosen(env, *chosen);
  return snapshot;
}

Result<WriteResult> reveal_universe_with(CommandEnv& env, const std::string& universe) {
  return reveal_universe(universe, env.opener);
}

// The save dialogs: the chosen file gets `content`; a cancel answers null and writes nothing.
template <const platform::FileFilter& Filter>
Reply save_dialog(CommandEnv& env, const std::string& content, const std::string& suggested) {
  auto chosen = env.dialogs.save_file("", suggested, {Filter});
  if (!chosen) return Json(nullptr);
  auto written = write_text_file(*chosen, content);
  // The project file the user named may be saved again by its path, in this run and later ones.
  if (&Filter == &kProjectFilter && written.ok) grant_chosen_file(env, *chosen);
  // A failed write is still a value reply: the page must look at the `ok` inside the result, not
  // only at the envelope's.
  return Json(std::move(written));
}

// The grant is what lets `read_project_file` and `save_project_file` take this path later, since
// both bind it as `grant::project_file`.
Reply open_project_dialog(CommandEnv& env) {
  auto chosen = env.dialogs.pick_file("", {kProjectFilter});
  if (!chosen) return Json(nullptr);
  auto payload = read_project_file(*chosen);
  if (payload) grant_chosen_file(env, *chosen);
  return bridge::to_reply(std::move(payload));
}

// The three asset commands take the universe folder and answer a list of AssetMetadata.
template <auto Body>
Reply assets_reply(CommandEnv& env, const std::string& universe) {
  Result<std::vector<AssetMetadata>> assets;
  // Picks the call by what `Body` accepts: `index_canon_assets` takes the folder alone, while the
  // two imports also need the dialogs.
  if constexpr (requires { Body(universe); }) {
    assets = Body(universe);
  } else {
    assets = Body(universe, env.dialogs);
  }
  if (!assets) return fail(std::move(assets.error()));
  return assets_json(std::move(*assets));
}

template <const platform::FileFilter& Filter>
constexpr auto kSaveDialog = bound<save_dialog<Filter>, arg::text<"content">, arg::text<"defaultName">>;
template <auto Body>
constexpr auto kAssets = bound<assets_reply<Body>, grant::folder<"universePath">>;
// Shared by the two command names that save a project, so both keep the same fields and checks.
constexpr auto kSaveProjectFile = bound<save_project_file, grant::project_file<"path">, arg::text<"content">,
                                        arg::optional_time<"expectedModifiedMs">>;
constexpr auto kOpenUniverseDialog = bound<open_universe_dialog>;

// Only the constant status answers on the window's thread; everything else touches files.
constexpr CommandEntry kBrindlewickCommands[] = {
    {"bridge_status", Runs::on_main_thread, bound<bridge_status>},
    {"read_universe_folder", Runs::on_worker, bound<read_universe_granting, grant::folder<"path">>},
    {"open_universe_dialog", Runs::on_worker, kOpenUniverseDialog},
    {"bw_open_universe_dialog", Runs::on_worker, kOpenUniverseDialog},
    {"save_universe_text_file", Runs::on_worker_in_order,
     bound<save_universe_text_file, grant::folder<"universePath">, arg::text<"relativePath">, arg::text<"content">,
           arg::optional_time<"expectedModifiedMs">, arg::optional_flag<"createOnly">>},
    {"save_universe_text_files", Runs::on_worker_in_order,
     bound<save_universe_text_files, grant::folder<"universePath">, arg::record<"files", decode_universe_text_files>>},
    {"reveal_universe", Runs::on_worker, bound<reveal_universe_with, grant::folder<"path">>},
    {"export_runtime_dialog", Runs::on_worker, kSaveDialog<kExportFilter>},
    {"bw_export_runtime_dialog", Runs::on_worker, kSaveDialog<kExportFilter>},
    {"read_project_file", Runs::on_worker, bound<read_project_file, grant::project_file<"path">>},
    {"save_project_file", Runs::on_worker_in_order, kSaveProjectFile},
    {"bw_save_project_file", Runs::on_worker_in_order, kSaveProjectFile},
    {"open_project_dialog", Runs::on_worker, bound<open_project_dialog>},
    {"save_project_as_dialog", Runs::on_worker, kSaveDialog<kProjectFilter>},
    {"index_canon_assets", Runs::on_worker, kAssets<index_canon_assets>},
    {"import_universe_assets", Runs::on_worker, kAssets<import_universe_assets>},
    {"import_scene_images", Runs::on_worker, kAssets<import_scene_images>},
};

}  // namespace

// The span stays valid for the whole run because it views a constant array with static storage.
std::span<const bridge::CommandEntry> brindlewick_command_entries() { return kBrindlewickCommands; }

}  // namespace vorne::commands
