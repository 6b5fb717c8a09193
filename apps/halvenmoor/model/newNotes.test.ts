import { describe, expect, it } from "vitest";
import { folderPropertyComment, parseFrontmatter } from "./frontMatterEdits";
import { buildEntityFrontmatter, buildFolderNoteContent, buildUniverseNoteContent, renderEntityTemplate } from "./newNotes";
import { createDefaultPropertiesConfig, type PropertiesConfig } from "./propertiesConfig";

describe("new note texts", () => {
  it("renders a type without template and configuration as bare front matter", () => {
    expect(renderEntityTemplate({ templates: [] }, "character", "Ada: Countess")).toBe(
      '---\nid: ada-countess\ntype: character\nname: "Ada: Countess"\nstatus: draft\ntags: []\naliases: []\n---\n',
    );
  });

  it("fills every placeholder of a template", () => {
    const template = { type: "place", path: ".orvanel/templates/place.md", content: "{{id}} {{type}} {{name}} {{status}} {{id}}", modifiedMs: 0 };
    expect(renderEntityTemplate({ templates: [template] }, "place", "Old Town")).toBe("old-town place Old Town draft old-town");
  });

  it("writes folder notes with the folder comment and root notes with a heading", () => {
    expect(buildFolderNoteContent("R&D")).toBe(
      `---\nfolder: "R&D" # ${folderPropertyComment}\nid: r-d-folder\ntype: folder-description\nname: R&D\nstatus: draft\ntags: []\naliases: []\n---\n`,
    );
    expect(buildUniverseNoteContent("Aurelia")).toBe(
      "---\nid: aurelia\ntype: universe\nname: Aurelia\nstatus: draft\ntags: []\naliases: []\n---\n\n# Aurelia\n",
    );
  });

  it("adds required and defaulted visible properties, following visibility conditions", () => {
    const base = createDefaultPropertiesConfig();
    const config: PropertiesConfig = {
      ...base,
      version: "3.0",
      customFields: {
        globalFields: [],
        definitions: [
          { id: "era", label: "Era", type: "text", defaultValue: "First Age" },
          { id: "rank", label: "Rank", type: "number", required: true, visibleWhen: { era: ["First Age"] } },
          { id: "motto", label: "Motto", type: "text", required: true, visibleWhen: { era: ["Second Age"] } },
          { id: "notes", label: "Notes", type: "text" },
        ],
      },
    };
    const data = parseFrontmatter(buildEntityFrontmatter({ id: "ada", type: "character", name: "Ada", propertiesConfig: config }));
    expect(data).toMatchObject({ id: "ada", era: "First Age", rank: null });
    expect(data).not.toHaveProperty("motto");
    expect(data).not.toHaveProperty("notes");
  });
});
