/*
 * Binds the vault command names to their bodies in one constant table. Each row states where it
 * runs and which argument fields it takes; a `grant::` field checks its path before the body is
 * called, while `arg::text` fields such as a relative path carry no grant check. Small wrappers
 * come between where a body needs something from `CommandEnv`: the asset scope, dialogs, trash or
 * opener. Indexing, the folder dialog and universe creation also widen the grants, so later
 * commands can name what they opened or made.
 */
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
  // Indexing comes first, so a folder that cannot be indexed is not added to the asset scope.
  auto snapshot = index_vault(root);
  if (!snapshot) return fail(std::move(snapshot.error()));
  // The folder is a granted one (its field admitted it): its images may now be shown.
  grant_universe(env.asset_scope, root);
  return snapshot_json(std::move(*snapshot));
}

// The field has already admitted the path, but that check yields no handle. `open_granted`
// resolves it again and supplies the opened root and relative path that the read works from.
Reply read_granted_file(CommandEnv& env, const std::string& file) {
  auto granted = open_granted(env, file);
  if (!granted) return fail(granted.error());
  return to_reply(read_vault_file(*granted));
}

// Opens the target in the same way as `read_granted_file`. `expected` stays empty when the page
// sends no modification time, and is passed on as it is.
Reply save_granted_file(CommandEnv& env, const std::string& file, const std::string& content,
                        std::optional<TimeMs> expected) {
  auto granted = open_granted(env, file);
  if (!granted) return fail(granted.error());
  return to_reply(write_file_checked(*granted, content, expected));
}

Reply open_vault_dialog(CommandEnv& env) {
  auto chosen = env.dialogs.pick_folder("");
  // No folder chosen is a normal answer, not an error: the page receives null and no grant
  // changes.
  if (!chosen) return Json(nullptr);
  // Granted before the reply, so the page can name this folder in its very next command.
  grant_chosen(env, *chosen);
  return Json(text::display_text(*chosen));
}

// The parameters after `env` follow the order of the row's fields; the trash service goes last in
// the call to `trash_path`.
Result<WriteResult> trash_with(CommandEnv& env, const std::string& vault, const std::string& relative,
                               bool require_empty) {
  return trash_path(vault, relative, require_empty, env.trash);
}

// Its row uses `grant::file`, which shares its check with `grant::folder`, so a directory inside a
// granted folder is admitted as well.
Result<WriteResult> reveal_path_with(CommandEnv& env, const std::string& item) {
  return reveal_path(item, env.opener);
}

Result<WriteResult> reveal_vault_with(CommandEnv& env, const std::string& vault) {
  return reveal_vault(vault, env.opener);
}

Result<WriteResult> create_universe_granting(CommandEnv& env, const std::string& parent, const std::string& name) {
  auto created = create_universe(parent, name);
  // Two layers can report failure: the `Result` itself and the `ok` flag inside it, and a grant
  // needs both to be good. The name is trimmed to find the folder on disk, so " Eldra " under "/u"
  // grants "/u/Eldra". If nothing exists at that path, `grant_chosen` adds nothing.
  if (created && created->ok) grant_chosen(env, path(parent) / text::trim(name));
  return created;
}

// All five arguments are strings, so a swapped pair would still compile. Keep this order, the
// row's fields and the `EntityRequest` members in step.
Result<WriteResult> create_entity_from(const std::string& vault, const std::string& universe,
                                       const std::string& folder, const std::string& type, const std::string& name) {
  return create_entity(vault, EntityRequest{universe, folder, type, name});
}

// Named once because two rows share it, which keeps both command names on the same handler and the
// same grant.
constexpr auto kIndexVault = bound<index_vault_granting, grant::folder<"path">>;
constexpr auto kSaveFile =
    bound<save_granted_file, grant::file<"path">, arg::text<"content">, arg::optional_time<"expectedModifiedMs">>;
constexpr auto kOpenVaultDialog = bound<open_vault_dialog>;

// Everything here reads or writes files, so it runs on the worker pool; writes in arrival order.
constexpr CommandEntry kHalvenmoorCommands[] = {
    {"index_vault", Runs::on_worker, kIndexVault},
    {"hm_index_vault", Runs::on_worker, kIndexVault},
    {"read_file", Runs::on_worker, bound<read_granted_file, grant::file<"path">>},
    {"read_file_base64", Runs::on_worker,
     bound<read_file_base64, grant::folder<"vaultPath">, arg::text<"relativePath">>},
    {"save_file", Runs::on_worker_in_order, kSaveFile},
    {"hm_save_file", Runs::on_worker_in_order, kSaveFile},
    {"save_binary_file", Runs::on_worker_in_order,
     bound<save_binary_file, grant::folder<"vaultPath">, arg::text<"relativePath">, arg::text<"base64Content">>},
    {"open_vault_dialog", Runs::on_worker, kOpenVaultDialog},
    {"hm_open_vault_dialog", Runs::on_worker, kOpenVaultDialog},
    {"create_folder", Runs::on_worker_in_order, bound<create_folder, grant::folder<"vaultPath">, arg::text<"relativePath">>},
    {"rename_path", Runs::on_worker_in_order,
     bound<rename_path, grant::folder<"vaultPath">, arg::text<"relativePath">, arg::text<"newName">>},
    {"move_path", Runs::on_worker_in_order,
     bound<move_path, grant::folder<"vaultPath">, arg::text<"fromRelativePath">, arg::text<"toFolderRelativePath">>},
    {"duplicate_path", Runs::on_worker_in_order,
     bound<duplicate_path, grant::folder<"vaultPath">, arg::text<"relativePath">, arg::optional_text<"targetName">>},
    {"trash_path", Runs::on_worker_in_order,
     bound<trash_with, grant::folder<"vaultPath">, arg::text<"relativePath">, arg::flag<"requireEmpty">>},
    {"reveal_path", Runs::on_worker, bound<reveal_path_with, grant::file<"path">>},
    {"reveal_vault", Runs::on_worker, bound<reveal_vault_with, grant::folder<"vaultPath">>},
    {"create_universe", Runs::on_worker_in_order,
     bound<create_universe_granting, grant::folder<"vaultPath">, arg::text<"name">>},
    {"create_entity", Runs::on_worker_in_order,
     bound<create_entity_from, grant::folder<"vaultPath">, arg::text<"universePath">, arg::text<"folderPath">,
           arg::text<"entityType">, arg::text<"name">>},
    {"save_template", Runs::on_worker_in_order,
     bound<save_template, grant::folder<"vaultPath">, arg::text<"entityType">, arg::text<"content">,
           arg::optional_time<"expectedModifiedMs">>},
    {"read_explorer_icons", Runs::on_worker, bound<read_explorer_icons, grant::folder<"vaultPath">>},
    {"save_explorer_icons", Runs::on_worker_in_order,
     bound<save_explorer_icons, grant::folder<"vaultPath">, arg::text<"content">>},
    {"list_theme_files", Runs::on_worker, bound<list_theme_files, grant::folder<"vaultPath">>},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const bridge::CommandEntry> halvenmoor_command_entries() { return kHalvenmoorCommands; }

}  // namespace vorne::commands
