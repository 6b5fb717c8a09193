#include "commands/brindlewick_commands.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/canon_assets.hpp"
#include "commands/story_files.hpp"
#include "platform/dialogs.hpp"

namespace vorne::commands {

namespace {

using bridge::Args;
using bridge::CommandEnv;
using bridge::CommandEntry;
using bridge::Job;
using bridge::Reply;
using bridge::Runs;
using bridge::to_reply;

const platform::FileFilter kExportFilter{"Export file", {"json", "ink", "html"}};
const platform::FileFilter kProjectFilter{"Brindlewick Project", {"brindlewick.json", "json"}};

Reply snapshot_reply(Result<UniverseReadResult> snapshot) {
  if (!snapshot) return fail(std::move(snapshot.error()));
  return universe_json(std::move(*snapshot));
}

Result<Job> prepare_bridge_status(const Args&, CommandEnv&) {
  return Job([]() -> Reply { return Json(bridge_status()); });
}

Result<Job> prepare_read_universe_folder(const Args& args, CommandEnv& env) {
  auto universe = args.text("path");
  if (!universe) return fail(universe.error());
  return Job([universe = std::move(*universe), &scope = env.asset_scope]() -> Reply {
    return snapshot_reply(read_universe_folder(universe, scope));
  });
}

Result<Job> prepare_open_universe_dialog(const Args&, CommandEnv& env) {
  return Job([&dialogs = env.dialogs, &scope = env.asset_scope]() -> Reply {
    auto chosen = dialogs.pick_folder("");
    if (!chosen) return Json(nullptr);
    return snapshot_reply(read_universe_folder(*chosen, scope));
  });
}

Result<Job> prepare_save_universe_text_file(const Args& args, CommandEnv&) {
  auto universe = args.text("universePath");
  if (!universe) return fail(universe.error());
  auto relative = args.text("relativePath");
  if (!relative) return fail(relative.error());
  auto content = args.text("content");
  if (!content) return fail(content.error());
  auto expected = args.optional_time("expectedModifiedMs");
  if (!expected) return fail(expected.error());
  return Job([universe = std::move(*universe), relative = std::move(*relative), content = std::move(*content),
              expected = *expected]() -> Reply {
    return to_reply(save_universe_text_file(universe, relative, content, expected));
  });
}

Result<Job> prepare_reveal_universe(const Args& args, CommandEnv& env) {
  auto universe = args.text("path");
  if (!universe) return fail(universe.error());
  return Job([universe = std::move(*universe), &opener = env.opener]() -> Reply {
    return to_reply(reveal_universe(universe, opener));
  });
}

// The save dialogs: the chosen file gets `content`; a cancel answers null and writes nothing.
template <const platform::FileFilter& Filter>
Result<Job> prepare_save_dialog(const Args& args, CommandEnv& env) {
  auto content = args.text("content");
  if (!content) return fail(content.error());
  auto suggested = args.text("defaultName");
  if (!suggested) return fail(suggested.error());
  return Job([content = std::move(*content), suggested = std::move(*suggested), &dialogs = env.dialogs]() -> Reply {
    auto chosen = dialogs.save_file("", suggested, {Filter});
    if (!chosen) return Json(nullptr);
    return Json(write_text_file(*chosen, content));
  });
}

Result<Job> prepare_read_project_file(const Args& args, CommandEnv&) {
  auto file = args.text("path");
  if (!file) return fail(file.error());
  return Job([file = std::move(*file)]() -> Reply { return to_reply(read_project_file(file)); });
}

Result<Job> prepare_save_project_file(const Args& args, CommandEnv&) {
  auto file = args.text("path");
  if (!file) return fail(file.error());
  auto content = args.text("content");
  if (!content) return fail(content.error());
  auto expected = args.optional_time("expectedModifiedMs");
  if (!expected) return fail(expected.error());
  return Job([file = std::move(*file), content = std::move(*content), expected = *expected]() -> Reply {
    return Json(save_project_file(file, content, expected));
  });
}

Result<Job> prepare_open_project_dialog(const Args&, CommandEnv& env) {
  return Job([&dialogs = env.dialogs]() -> Reply {
    auto chosen = dialogs.pick_file("", {kProjectFilter});
    if (!chosen) return Json(nullptr);
    return to_reply(read_project_file(*chosen));
  });
}

// The three asset commands take the universe folder and answer a list of AssetMetadata.
template <auto Body>
Result<Job> prepare_assets_command(const Args& args, CommandEnv& env) {
  auto universe = args.text("universePath");
  if (!universe) return fail(universe.error());
  return Job([universe = std::move(*universe), &env]() -> Reply {
    Result<std::vector<AssetMetadata>> assets;
    if constexpr (requires { Body(universe); }) {
      assets = Body(universe);
    } else {
      assets = Body(universe, env.dialogs);
    }
    if (!assets) return fail(std::move(assets.error()));
    return assets_json(std::move(*assets));
  });
}

constexpr CommandEntry kBrindlewickCommands[] = {
    {"bridge_status", Runs::on_main_thread, prepare_bridge_status},
    {"read_universe_folder", Runs::on_main_thread, prepare_read_universe_folder},
    {"open_universe_dialog", Runs::on_worker, prepare_open_universe_dialog},
    {"bw_open_universe_dialog", Runs::on_worker, prepare_open_universe_dialog},
    {"save_universe_text_file", Runs::on_worker, prepare_save_universe_text_file},
    {"reveal_universe", Runs::on_main_thread, prepare_reveal_universe},
    {"export_runtime_dialog", Runs::on_worker, prepare_save_dialog<kExportFilter>},
    {"bw_export_runtime_dialog", Runs::on_worker, prepare_save_dialog<kExportFilter>},
    {"read_project_file", Runs::on_main_thread, prepare_read_project_file},
    {"save_project_file", Runs::on_main_thread, prepare_save_project_file},
    {"bw_save_project_file", Runs::on_main_thread, prepare_save_project_file},
    {"open_project_dialog", Runs::on_worker, prepare_open_project_dialog},
    {"save_project_as_dialog", Runs::on_worker, prepare_save_dialog<kProjectFilter>},
    {"index_canon_assets", Runs::on_main_thread,
prepare_assets_command<index_canon_assets>},
    {"import_universe_assets", Runs::on_worker, prepare_assets_command<import_universe_assets>},
    {"import_scene_images", Runs::on_worker, prepare_assets_command<import_scene_images>},
};

}  // namespace

std::span<const bridge::CommandEntry> brindlewick_command_entries() { return kBrindlewickCommands; }

}  // namespace vorne::commands
