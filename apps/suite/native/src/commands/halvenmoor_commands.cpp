#include "commands/halvenmoor_commands.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/files.hpp"
#include "base/utf8_text.hpp"
#include "bridge/bound.hpp"
#include "commands/explorer_icons.hpp"
#include "commands/granted_paths.hpp"
#include "commands/universe_scaffold.hpp"
#include "commands/vault_explorer.hpp"
#include "commands/vault_files.hpp"
#include "commands/vault_snapshot.hpp"
#include "platform/dialogs.hpp"

namespace vorne::commands {

namespace {

using bridge::bound;
using bridge::CommandEnv;
using bridge::CommandEntry;
using bridge::Reply;
using bridge::Runs;
using bridge::to_reply;
using std::filesystem::path;
namespace arg = bridge::arg;

// The handlers that need the command's services; the other rows bind their body directly.

Reply index_vault_granting(CommandEnv& env, const std::string& root) {
  auto snapshot = index_vault(root);
  if (!snapshot) return fail(std::move(snapshot.error()));
  // A universe reopened from an earlier run: only a folder the user chose before, or one that
  // already is a universe, is granted, never an arbitrary folder such as the home folder.
  grant_known(env.asset_scope, env.chosen_folders, root);
  return snapshot_json(std::move(*snapshot));
}

Reply read_granted_file(CommandEnv& env, const std::string& file) {
  auto granted = open_granted(env.asset_scope, file);
  if (!granted) return fail(granted.error());
  return to_reply(read_vault_file(*granted));
}

Reply save_granted_file(CommandEnv& env, const std::string& file, const std::string& content,
                        std::optional<TimeMs> expected) {
  auto granted = open_granted(env.asset_scope, file);
  if (!granted) return fail(granted.error());
  return to_reply(write_file_checked(*granted, content, expected));
}

Reply open_vault_dialog(CommandEnv& env) {
  auto chosen = env.dialogs.pick_folder("");
  if (!chosen) return Json(nullptr);
  grant_chosen(env.asset_scope, env.chosen_folders, *chosen);
  return Json(text::display_text(*chosen));
}

Result<WriteResult> trash_with(CommandEnv& env, const std::string& vault, const std::string& relative,
                               bool require_empty) {
  return trash_path(vault, relative, require_empty, env.trash);
}

Result<WriteResult> reveal_path_with(CommandEnv& env, const std::string& item) {
  return reveal_path(item, env.opener);
}

Result<WriteResult> reveal_vault_with(CommandEnv& env, const std::string& vault) {
  return reveal_vault(vault, env.opener);
}

Result<WriteResult> create_universe_granting(CommandEnv& env, const std::string& parent, const std::string& name) {
  auto created = create_universe(parent, name);
  if (created && created->ok) grant_chosen(env.asset_scope, env.chosen_folders, path(parent) / text::trim(name));
  return created;
}

Result<WriteResult> create_entity_from(const std::string& vault, const std::string& universe,
                                       const std::string& folder, const std::string& type, const std::string& name) {
  return create_entity(vault, EntityRequest{universe, folder, type, name});
}

constexpr CommandEntry kHalvenmoorCommands[] = {
    {"index_vault", Runs::on_worker, bound<index_vault_granting, arg::text<"path">>},
    {"hm_index_vault", Runs::on_worker, bound<index_vault_granting, arg::text<"path">>},
    {"read_file", Runs::on_main_thread, bound<read_granted_file, arg::text<"path">>},
    {"read_file_base64", Runs::on_worker, bound<in_granted_folder<read_file_base64>, arg::text<"vaultPath">, arg::text<"relativePath">>},
    {"save_file", Runs::on_main_thread,
     bound<save_granted_file, arg::text<"path">, arg::text<"content">, arg::optional_time<"expectedModifiedMs">>},
    {"hm_save_file", Runs::on_main_thread,
     bound<save_granted_file, arg::text<"path">, arg::text<"content">, arg::optional_time<"expectedModifiedMs">>},
    {"save_binary_file", Runs::on_worker,
     bound<in_granted_folder<save_binary_file>, arg::text<"vaultPath">, arg::text<"relativePath">, arg::text<"base64Content">>},
    {"open_vault_dialog", Runs::on_worker, bound<open_vault_dialog>},
    {"hm_open_vault_dialog", Runs::on_worker, bound<open_vault_dialog>},
    {"create_folder", Runs::on_main_thread, bound<in_granted_folder<create_folder>, arg::text<"vaultPath">, arg::text<"relativePath">>},
    {"rename_path", Runs::on_main_thread,
     bound<in_granted_folder<rename_path>, arg::text<"vaultPath">, arg::text<"relativePath">, arg::text<"newName">>},
    {"move_path", Runs::on_main_thread,
     bound<in_granted_folder<move_path>, arg::text<"vaultPath">, arg::text<"fromRelativePath">, arg::text<"toFolderRelativePath">>},
    {"duplicate_path", Runs::on_worker,
     bound<in_granted_folder<duplicate_path>, arg::text<"vaultPath">, arg::text<"relativePath">, arg::optional_text<"targetName">>},
    {"trash_path", Runs::on_main_thread,
     bound<in_granted_folder<trash_with>, arg::text<"vaultPath">, arg::text<"relativePath">, arg::flag<"requireEmpty">>},
    {"reveal_path", Runs::on_main_thread, bound<in_granted_folder<reveal_path_with>, arg::text<"path">>},
    {"reveal_vault", Runs::on_main_thread, bound<in_granted_folder<reveal_vault_with>, arg::text<"vaultPath">>},
    {"create_universe", Runs::on_main_thread, bound<in_granted_folder<create_universe_granting>, arg::text<"vaultPath">, arg::text<"name">>},
    {"create_entity", Runs::on_main_thread,
     bound<in_granted_folder<create_entity_from>, arg::text<"vaultPath">, arg::text<"universePath">, arg::text<"folderPath">,
           arg::text<"entityType">, arg::text<"name">>},
    {"save_template", Runs::on_main_thread,
     bound<in_granted_folder<save_template>, arg::text<"vaultPath">, arg::text<"entityType">, arg::text<"content">,
           arg::optional_time<"expectedModifiedMs">>},
    {"read_explorer_icons", Runs::on_main_thread, bound<in_granted_folder<read_explorer_icons>, arg::text<"vaultPath">>},
    {"save_explorer_icons", Runs::on_main_thread, bound<in_granted_folder<save_explorer_icons>, arg::text<"vaultPath">, arg::text<"content">>},
    {"list_theme_files", Runs::on_main_thread, bound<in_granted_folder<list_theme_files>, arg::text<"vaultPath">>},
};

}  // namespace

std::span<const bridge::CommandEntry> halvenmoor_command_entries() { return kHalvenmoorCommands; }

}  // namespace vorne::commands
