/*
 * Runs the commands that create universes, create entities, save templates and pick a vault
 * folder, and checks the exact replies and file contents they leave. Tests that run commands build
 * a fresh fixture with its own temporary vault, send JSON arguments through `call` and then read
 * the disk; the slug and template-filling rules are checked by calling their functions directly.
 * Refusals come in two shapes. Bad input makes the reply itself false and carries `error()`, while
 * a clash with what is on disk is a true reply whose JSON has `ok` false and a message.
 */
#include <gtest/gtest.h>

#include "commands/file_io.hpp"
#include "commands/slug.hpp"
#include "commands/universe_scaffold.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
// The commands work in a universe the user opened in this run.
using UniverseFixture = testing::OpenedUniverseFixture;
using testing::write_text;

// Expected for universe names and entity types alike, in creating and in saving templates, so a
// change of wording touches several tests.
const std::string kUnsafeName = "Name must be a non-empty path segment without slashes, dots, or traversal.";

// Compared byte for byte with the written file, so indentation and the final newline count. The
// text starts right after the opening parenthesis to avoid a leading blank line.
const std::string kTaxonomy = R"(specVersion: "0.1"
types:
  universe:
    label: Universe
    description: Top-level world or project folder opened by Halvenmoor.
  concept:
    label: Concept
    description: Flexible note for lore, ideas, rules, or planning.
    properties:
      related:
        type: entityRefList
  character:
    label: Character
    description: Person, creature, or actor in the universe.
  location:
    label: Location
    description: Place, region, settlement, room, or landmark.
  item:
    label: Item
    description: Portable object, relic, tool, artifact, or inventory-relevant entity.
)";

// The placeholders must reach the disk unfilled: they are replaced only when an entity is created
// from the template. The blank line after the heading is part of the expected bytes.
const std::string kConceptTemplate = R"(---
id: {{id}}
type: concept
name: "{{name}}"
status: {{status}}
tags: []
aliases: []
---

# {{name}}

)";

// The base is the opened variant aliased above, so the vault is already allowed when the first
// command runs.
struct Scaffold : UniverseFixture {
  bridge::Reply create_universe(const std::string& name) {
    return call("create_universe", {{"vaultPath", vault_text()}, {"name", name}});
  }
  // Folder and universe are sent even when empty. Going by the tests below, universe
  // "sub-universe" with no folder puts the note in sub-universe/, and folder "people" with no
  // universe puts it in people/.
  bridge::Reply create_entity(const std::string& type, const std::string& name, const std::string& folder = "",
                              const std::string& universe = "") {
    return call("create_entity", {{"vaultPath", vault_text()},
                                  {"universePath", universe},
                                  {"folderPath", folder},
                                  {"entityType", type},
                                  {"name", name}});
  }
};

TEST(CreateUniverse, WritesTheScaffoldExactly) {
  Scaffold fx;
  // Outer spaces must be trimmed while the inner quotes stay in the folder and file names. The
  // quotes are escaped in the JSON and the front matter, left bare in the heading, and dropped
  // from the id, which becomes the-deep-sea.
  auto reply = fx.create_universe("  The \"Deep\" Sea  ");
  ASSERT_TRUE(reply) << reply.error();
  const auto folder = fx.vault / "The \"Deep\" Sea";
  // Adding an entry to a folder changes its modification time, so the reply must carry the time as
  // it stands after the last file directly inside was made.
  EXPECT_EQ(reply->dump(), Json({{"ok", true},
                                 {"path", folder.string()},
                                 {"modifiedMs", static_cast<std::uint64_t>(*vorne::fs::modified_ms(folder))},
                                 {"message", nullptr}})
                               .dump());
  EXPECT_EQ(read_text(folder / ".orvanel/universe.json"),
            "{\n  \"name\": \"The \\\"Deep\\\" Sea\",\n  \"icon\": {\n    \"type\": \"preset\",\n"
            "    \"value\": \"book\"\n  }\n}\n");
  EXPECT_EQ(read_text(folder / ".orvanel/taxonomy.yaml"), kTaxonomy);
  EXPECT_EQ(read_text(folder / ".orvanel/templates/concept.md"), kConceptTemplate);
  EXPECT_EQ(read_text(folder / "The \"Deep\" Sea.md"),
            "---\nid: the-deep-sea\ntype: universe\nname: \"The \\\"Deep\\\" Sea\"\nstatus: draft\ntags: []\n"
            "aliases: []\n---\n\n# The \"Deep\" Sea\n\nStart shaping this universe here.\n\n- [[First Concept]]\n");
}

// The slug of this name is empty, so the id falls back to a fixed word while the folder, note and
// JSON keep the name as given. Entities have no such fallback: a name like this is refused there.
TEST(CreateUniverse, ANameWithoutAsciiLettersGetsTheIdUniverse) {
  Scaffold fx;
  ASSERT_TRUE(fx.create_universe("Æøå"));
  const auto folder = fx.vault / "Æøå";
  EXPECT_TRUE(read_text(folder / "Æøå.md").starts_with("---\nid: universe\ntype: universe\nname: \"Æøå\"\n"));
  EXPECT_EQ(Json::parse(read_text(folder / ".orvanel/universe.json"))["name"], "Æøå");
}

TEST(CreateUniverse, UsesAnEmptyFolderAndRefusesAnythingElse) {
  Scaffold fx;
  fs::create_directories(fx.vault / "Empty");
  auto empty = fx.create_universe("Empty");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(fs::exists(fx.vault / "Empty/Empty.md"));

  // One hidden file of zero length is enough to make the folder count as not empty.
  write_text(fx.vault / "Used/.DS_Store", "");
  auto used = fx.create_universe("Used");
  ASSERT_TRUE(used) << used.error();
  EXPECT_EQ(used->dump(), Json({{"ok", false},
                                {"path", fx.at("Used")},
                                {"modifiedMs", static_cast<std::uint64_t>(*vorne::fs::modified_ms(fx.vault / "Used"))},
                                {"message", "Universe folder already exists and is not empty."}})
                              .dump());
  // The refusal must come before anything is written into the folder.
  EXPECT_FALSE(fs::exists(fx.vault / "Used/.orvanel"));

  for (std::string bad : {"", ".hidden", "a/b", "a..b"}) {
    auto reply = fx.create_universe(bad);
    ASSERT_FALSE(reply) << bad;
    EXPECT_EQ(reply.error(), kUnsafeName);
  }
  // Only the universe folder itself is created; the vault above it has to exist.
  auto missing_parent = fx.call("create_universe", {{"vaultPath", fx.at("nowhere")}, {"name", "World"}});
  ASSERT_FALSE(missing_parent);
  EXPECT_EQ(missing_parent.error(), "Could not resolve vault path: No such file or directory");
}

// A run of other characters becomes one dash, and dashes at the ends are dropped. In "Café 2" the
// é and the space together give a single dash, hence caf-2; "Ærø" keeps only its r.
TEST(Slugify, KeepsAsciiLettersAndDigitsJoinedByDashes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"The Old Tower!", "the-old-tower"}, {"  --Battle: Aftermath--  ", "battle-aftermath"},
      {"Æøå", ""}, {"Ærø", "r"}, {"Café 2", "caf-2"}, {"ABC123", "abc123"}, {"a__b", "a-b"}};
  for (const auto& [name, slug] : cases) EXPECT_EQ(commands::slugify(name), slug) << name;
}

// The name needs its quotes because a colon followed by a space would otherwise start a mapping in
// YAML.
TEST(CreateEntity, WritesADefaultNoteWithItsNameQuoted) {
  Scaffold fx;
  auto reply = fx.create_entity("character", "  Battle: Aftermath ", "people");
  ASSERT_TRUE(reply) << reply.error();
  const auto note = fx.vault / "people/battle-aftermath.md";
  EXPECT_EQ((*reply)["ok"], true);
  EXPECT_EQ((*reply)["path"], note.string());
  EXPECT_EQ(read_text(note), "---\nid: battle-aftermath\ntype: character\nname: \"Battle: Aftermath\"\n"
                             "status: draft\n---\n\n# Battle: Aftermath\n");

  // A different name with the same slug: both give battle-aftermath, so the clash is found by file
  // name. The reply carries the existing note's time.
  auto again = fx.create_entity("character", "Battle Aftermath", "people");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ((*again)["ok"], false);
  EXPECT_EQ((*again)["message"], "Entity file already exists.");
  EXPECT_EQ((*again)["modifiedMs"], static_cast<std::uint64_t>(*vorne::fs::modified_ms(note)));
}

TEST(CreateEntity, FillsEveryPlaceholderOfTheTypesTemplate) {
  Scaffold fx;
  // The template sits in the vault's own .orvanel folder, yet it serves a note created in
  // sub-universe.
  write_text(fx.vault / ".orvanel/templates/character.md",
             "---\nid: {{id}}\ntype: {{type}}\nname: \"{{name}}\"\nstatus: {{status}}\n---\n# {{name}} ({{name}})\n");
  auto reply = fx.create_entity("character", "The Old Tower!", "", "sub-universe");
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(read_text(fx.vault / "sub-universe/the-old-tower.md"),
            "---\nid: the-old-tower\ntype: character\nname: \"The Old Tower!\"\nstatus: draft\n---\n"
            "# The Old Tower! (The Old Tower!)\n");
}

// Inside a quoted front-matter scalar the value is escaped for that quoting; elsewhere, and in
// the body, it stays as entered.
TEST(FillTemplate, EscapesValuesOnlyInsideQuotedFrontMatterScalars) {
  // Holds one character for each escaping rule. Between double quotes, the quote, backslash and
  // tab gain a backslash form and the apostrophe stays; between single quotes, only the apostrophe
  // changes, by doubling.
  const std::string name = "Say \"hi\" \\ it's: a\tb";
  // The third case has its quotes after a #, in a YAML comment, so the name goes in raw. The
  // fourth has a second quoted part on the same line, so quote tracking must close and reopen. The
  // last has no opening dashes, so all of it is body.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"---\nname: \"{{name}}\"\n---\n# {{name}}\n",
       "---\nname: \"Say \\\"hi\\\" \\\\ it's: a\\tb\"\n---\n# Say \"hi\" \\ it's: a\tb\n"},
      {"---\nname: '{{name}}'\n---\n", "---\nname: 'Say \"hi\" \\ it''s: a\tb'\n---\n"},
      {"---\nname: x # \"{{name}}\"\n---\n", "---\nname: x # \"" + name + "\"\n---\n"},
      {"---\nid: \"{{id}}\"\naka: \"x\", \"{{name}}\"\n---\n",
       "---\nid: \"ada\"\naka: \"x\", \"Say \\\"hi\\\" \\\\ it's: a\\tb\"\n---\n"},
      {"No front matter \"{{name}}\"\n", "No front matter \"" + name + "\"\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(commands::fill_template(c.text, "ada", "character", name), c.expected) << c.text;
}

TEST(CreateEntity, RefusesBadTypesNamesAndFolders) {
  Scaffold fx;
  struct Case {
    std::string type, name, folder, error;
  };
  // The two bad names fail at different steps: spaces trim to nothing, while "Æøå!" is a real name
  // whose slug is empty and so could not name a file.
  for (const auto& c : std::vector<Case>{
           {"a/b", "X", "", kUnsafeName},
           {".hidden", "X", "", kUnsafeName},
           {"concept", "   ", "", "Entity name is required."},
           {"concept", "Æøå!", "", "Entity name must contain at least one alphanumeric character."},
           {"concept", "X", "../up", "Path must be a safe relative path inside the vault."},
       }) {
    auto reply = fx.create_entity(c.type, c.name, c.folder);
    ASSERT_FALSE(reply) << c.error;
    EXPECT_EQ(reply.error(), c.error);
  }
  // The cases share one vault, so this shows that none of them left even a folder behind.
  EXPECT_TRUE(fs::is_empty(fx.vault));
}

TEST(SaveTemplate, WritesTheTypesTemplateWithTheConflictCheck) {
  Scaffold fx;
  // A null expected time saves without comparing; a number must match the file's present
  // modification time.
  auto call = [&](const std::string& type, const std::string& content, Json expected) {
    return fx.call("save_template", {{"vaultPath", fx.vault_text()},
                                     {"entityType", type},
                                     {"content", content},
                                     {"expectedModifiedMs", expected}});
  };
  const auto path = fx.vault / ".orvanel/templates/location.md";
  auto first = call("location", "v1", nullptr);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ((*first)["path"], path.string());
  EXPECT_EQ(read_text(path), "v1");

  const auto time = static_cast<std::uint64_t>(*vorne::fs::modified_ms(path));
  // One millisecond off stands in for an outside edit without touching the file, so the text must
  // still be v1 afterwards.
  auto stale = call("location", "v2", time + 1);
  ASSERT_TRUE(stale) << stale.error();
  EXPECT_EQ((*stale)["ok"], false);
  EXPECT_EQ((*stale)["message"], "File changed externally. Reload before saving.");
  EXPECT_EQ(read_text(path), "v1");

  // The type becomes the template's file name, so this one would climb out of the templates
  // folder.
  auto bad = call("../x", "v", nullptr);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), kUnsafeName);
}

TEST(OpenVaultDialog, AnswersTheChosenFolderOrNull) {
  UniverseFixture fx;
  // Answers are used in order: the first call gets the folder, the second a cancelled dialog,
  // which must come back as null and not as an error. The second call also uses the command's
  // other name.
  fx.dialogs.paths = {fx.vault, std::nullopt};
  auto chosen = fx.call("open_vault_dialog", Json::object());
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_EQ(*chosen, fx.vault_text());
  auto cancelled = fx.call("hm_open_vault_dialog", Json::object());
  ASSERT_TRUE(cancelled) << cancelled.error();
  EXPECT_TRUE(cancelled->is_null());
  EXPECT_EQ(fx.dialogs.asked, (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace vorne
