#include "commands/halvenmoor_commands.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/files.hpp"
#include "base/utf8_text.hpp"
#include "commands/explorer_icons.hpp"
#include "commands/granted_paths.hpp"
#include "commands/universe_scaffold.hpp"
#include "commands/vault_explorer.hpp"
#include "commands/vault_files.hpp"
#include "commands/vault_snapshot.hpp"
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
using std::filesystem::path;

// Each prepare step extracts its arguments in the order of the command table, then hands a job
// that owns copies of them.
#define EXTRACT(variable, call)               \
  auto variable = (call);                     \
  if (!variable) return fail(variable.error())

// A universe folder named by the page must be one the user opened in this run.
#define GRANTED(folder)                                                   \
  if (auto inside = check_granted(env.asset_scope, *folder); !inside) \
  return fail(inside.error())

Result<Job> prepare_index_vault(const Args& args, CommandEnv& env) {
  EXTRACT(root, args.text("path"));
  return Job([root = std::move(*root), &scope = env.asset_scope, chosen = env.chosen_folders]() -> Reply {
    auto snapshot = index_vault(root);
    if (!snapshot) return fail(std::move(snapshot.error()));
    // A universe reopened from an earlier run: only a folder the user chose before, or one that
    // already is a universe, is granted, never an arbitrary folder such as the home folder.
    grant_known(scope, chosen, root);
    return snapshot_json(std::move(*snapshot));
  });
}

Result<Job> prepare_read_file(const Args& args, CommandEnv& env) {
  EXTRACT(file, args.text("path"));
  return Job([file = std::move(*file), &scope = env.asset_scope]() -> Reply {
    auto granted = open_granted(scope, file);
    if (!granted) return fail(granted.error());
    return to_reply(read_vault_file(*granted));
  });
}

Result<Job> prepare_read_file_base64(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(relative, args.text("relativePath"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), relative = std::move(*relative)]() -> Reply {
    return to_reply(read_file_base64(vault, relative));
  });
}

Result<Job> prepare_save_file(const Args& args, CommandEnv& env) {
  EXTRACT(file, args.text("path"));
  EXTRACT(content, args.text("content"));
  EXTRACT(expected, args.optional_time("expectedModifiedMs"));
  return Job([file = std::move(*file), content = std::move(*content), expected = *expected,
              &scope = env.asset_scope]() -> Reply {
    auto granted = open_granted(scope, file);
    if (!granted) return fail(granted.error());
    return to_reply(write_file_checked(*granted, content, expected));
  });
}

Result<Job> prepare_save_binary_file(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(relative, args.text("relativePath"));
  EXTRACT(content, args.text("base64Content"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), relative = std::move(*relative), content = std::move(*content)]() -> Reply {
    return to_reply(save_binary_file(vault, relative, content));
  });
}

Result<Job> prepare_open_vault_dialog(const Args&, CommandEnv& env) {
  return Job([&dialogs = env.dialogs, &scope = env.asset_scope, remembered = env.chosen_folders]() -> Reply {
    auto chosen = dialogs.pick_folder("");
    if (!chosen) return Json(nullptr);
    grant_chosen(scope, remembered, *chosen);
    return Json(text::display_text(*chosen));
  });
}

Result<Job> prepare_create_folder(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(relative, args.text("relativePath"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), relative = std::move(*relative)]() -> Reply {
    return to_reply(create_folder(vault, relative));
  });
}

Result<Job> prepare_rename_path(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(relative, args.text("relativePath"));
  EXTRACT(name, args.text("newName"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), relative = std::move(*relative), name = std::move(*name)]() -> Reply {
    return to_reply(rename_path(vault, relative, name));
  });
}

Result<Job> prepare_move_path(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(from, args.text("fromRelativePath"));
  EXTRACT(to, args.text("toFolderRelativePath"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), from = std::move(*from), to = std::move(*to)]() -> Reply {
    return to_reply(move_path(vault, from, to));
  });
}

Result<Job> prepare_duplicate_path(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(relative, args.text("relativePath"));
  EXTRACT(name, args.optional_text("targetName"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), relative = std::move(*relative), name = std::move(*name)]() -> Reply {
    return to_reply(duplicate_path(vault, relative, name));
  });
}

Result<Job> prepare_trash_path(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(relative, args.text("relativePath"));
  EXTRACT(require_empty, args.flag("requireEmpty"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), relative = std::move(*relative), require_empty = *require_empty,
              &trash = env.trash]() -> Reply { return to_reply(trash_path(vault, relative, require_empty, trash)); });
}

Result<Job> prepare_reveal_path(const Args& args, CommandEnv& env) {
  EXTRACT(item, args.text("path"));
  GRANTED(item);
  return Job([item = std::move(*item), &opener = env.opener]() -> Reply { return to_reply(reveal_path(item, opener)); });
}

Result<Job> prepare_reveal_vault(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  GRANTED(vault);
  return Job(
      [vault = std::move(*vault), &opener = env.opener]() -> Reply { return to_reply(reveal_vault(vault, opener)); });
}

Result<Job> prepare_create_universe(const Args& args, CommandEnv& env) {
  EXTRACT(parent, args.text("vaultPath"));
  EXTRACT(name, args.text("name"));
  GRANTED(parent);
  return Job([parent = std::move(*parent), name = std::move(*name), &scope = env.asset_scope,
              chosen = env.chosen_folders]() -> Reply {
    auto created = create_universe(parent, name);
    if (created && created->ok) grant_chosen(scope, chosen, path(parent) / text::trim(name));
    return to_reply(std::move(created));
  });
}

Result<Job> prepare_create_entity(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(universe, args.text("universePath"));
  EXTRACT(folder, args.text("folderPath"));
  EXTRACT(type, args.text("entityType"));
  EXTRACT(name, args.text("name"));
  EntityRequest request{std::move(*universe), std::move(*folder), std::move(*type), std::move(*name)};
  GRANTED(vault);
  return Job([vault = std::move(*vault), request = std::move(request)]() -> Reply {
    return to_reply(create_entity(vault, request));
  });
}

Result<Job> prepare_save_template(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(type, args.text("entityType"));
  EXTRACT(content, args.text("content"));
  EXTRACT(expected, args.optional_time("expectedModifiedMs"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), type = std::move(*type), content = std::move(*content),
              expected = *expected]() -> Reply { return to_reply(save_template(vault, type, content, expected)); });
}

Result<Job> prepare_read_explorer_icons(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  GRANTED(vault);
  return Job([vault = std::move(*vault)]() -> Reply { return Json(read_explorer_icons(vault)); });
}

Result<Job> prepare_save_explorer_icons(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  EXTRACT(content, args.text("content"));
  GRANTED(vault);
  return Job([vault = std::move(*vault), content = std::move(*content)]() -> Reply {
    return Json(save_explorer_icons(vault, content));
  });
}

Result<Job> prepare_list_theme_files(const Args& args, CommandEnv& env) {
  EXTRACT(vault, args.text("vaultPath"));
  GRANTED(vault);
  return Job([vault = std::move(*vault)]() -> Reply { return to_reply(list_theme_files(vault)); });
}

#undef GRANTED
#undef EXTRACT

constexpr CommandEntry kHalvenmoorCommands[] = {
    {"index_vault", Runs::on_worker, prepare_index_vault},
    {"hm_index_vault", Runs::on_worker, prepare_index_vault},
    {"read_file", Runs::on_main_thread, prepare_read_file},
    {"read_file_base64", Runs::on_worker, prepare_read_file_base64},
    {"save_file", Runs::on_main_thread, prepare_save_file},
    {"hm_save_file", Runs::on_main_thread, prepare_save_file},
    {"save_binary_file", Runs::on_worker, prepare_save_binary_file},
    {"open_vault_dialog", Runs::on_worker, prepare_open_vault_dialog},
    {"hm_open_vault_dialog", Runs::on_worker, prepare_open_vault_dialog},
    {"create_folder", Runs::on_main_thread, prepare_create_folder},
    {"rename_path", Runs::on_main_thread, prepare_rename_path},
    {"move_path", Runs::on_main_thread, prepare_move_path},
    {"duplicate_path", Runs::on_worker, prepare_duplicate_path},
    {"trash_path", Runs::on_main_thread, prepare_trash_path},
    {"reveal_path", Runs::on_main_thread, prepare_reveal_path},
    {"reveal_vault", Runs::on_main_thread, prepare_reveal_vault},
    {"create_universe", Runs::on_main_thread, prepare_create_universe},
    {"create_entity", Runs::on_main_thread, prepare_create_entity},
    {"save_template", Runs::on_main_thread, prepare_save_template},
    {"read_explorer_icons", Runs::on_main_thread, prepare_read_explorer_icons},
    {"save_explorer_icons", Runs::on_main_thread, prepare_save_explorer_icons},
    {"list_theme_files", Runs::on_main_thread, prepare_list_theme_files},
};

}  // namespace

std::span<const bridge::CommandEntry> halvenmoor_command_entries() { return kHalvenmoorCommands; }

}  // namespace vorne::commands
