// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { entityFromNote } from "../../universe/entity";
import { parseFrontmatter } from "../model/frontMatterEdits";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
} from "../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import { MetadataEditor } from "./MetadataEditor";

afterEach(cleanup);

const config = applyTaxonomyPreset(
  createDefaultPropertiesConfig(),
  worldbuildingPreset,
);
const rawYaml =
  "---\nid: kela\nname: Kela\ntype: character\nstatus: draft\ntags: []\naliases: []\nlore-level: common\n---";
const entity = entityFromNote(
  {
    relativePath: "kela.md",
    absolutePath: "/u/kela.md",
    content: rawYaml,
    binary: false,
    modifiedMs: 1,
  },
  parseFrontmatter(rawYaml),
  "",
);

function renderEditor(schema: PropertiesConfig = config) {
  const onUpdateRawYaml = vi.fn();
  const onUpdatePropertiesConfig = vi.fn(
    async (_config: PropertiesConfig) => true,
  );
  render(
    <MetadataEditor
      entity={entity}
      config={schema}
      rawYaml={rawYaml}
      entities={[entity]}
      activeVariantId="base"
      onUpdateRawYaml={onUpdateRawYaml}
      onUpdatePropertiesConfig={onUpdatePropertiesConfig}
      onConserveField={() => {}}
      onOpenEntity={() => {}}
      confirm={async () => true}
    />,
  );
  return { onUpdateRawYaml, onUpdatePropertiesConfig };
}

const item = (label: string) =>
  screen.getByRole("menuitem", { name: label }) as HTMLButtonElement;

describe("property context menu", () => {
  it("removes a property from the note but never a protected one", () => {
    const { onUpdateRawYaml } = renderEditor();
    const row = document.querySelector("[data-property-id='lore-level']")!;
    fireEvent.contextMenu(row, { clientX: 40, clientY: 40 });
    fireEvent.click(item("Remove from this note"));
    const written = onUpdateRawYaml.mock.calls.at(-1)?.[0] as string;
    expect(written).not.toContain("lore-level");
    expect(written).toContain("status: draft");
    fireEvent.contextMenu(
      document.querySelector("[data-property-id='status']")!,
    );
    expect(item("Remove from this note").disabled).toBe(true);
    expect(item("Delete from universe").disabled).toBe(true);
  });

  it("offers the show-hidden switch and the visibility list on the background", () => {
    const { onUpdatePropertiesConfig } = renderEditor();
    fireEvent.contextMenu(document.querySelector(".metadata-toolbar")!);
    fireEvent.click(item("Show hidden properties"));
    expect(screen.getByText("Hide hidden")).toBeTruthy();
    fireEvent.contextMenu(document.querySelector(".metadata-toolbar")!);
    fireEvent.click(item("✓Lore Level"));
    const saved = onUpdatePropertiesConfig.mock.calls[0]?.[0];
    expect(
      saved?.entityTypes.definitions.find((type) => type.id === "character")
        ?.hiddenProperties,
    ).toContain("lore-level");
  });
});

describe("compact form of a schema without base properties", () => {
  it("edits core and global custom fields through the note's front matter", () => {
    const { baseProperties: _base, ...rest } = config;
    const compact: PropertiesConfig = {
      ...rest,
      customFields: {
        ...config.customFields,
        definitions: [
          { id: "motto", label: "Motto", type: "text", required: true },
          { id: "secret", label: "Secret", type: "text" },
        ],
        globalFields: ["motto"],
      },
    };
    const { onUpdateRawYaml } = renderEditor(compact);
    expect(screen.getByText("Custom Fields")).toBeTruthy();
    expect(screen.queryByLabelText("Secret")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("Entity name"), {
      target: { value: "Kela Ash" },
    });
    expect(onUpdateRawYaml.mock.calls.at(-1)?.[0]).toContain("name: Kela Ash");
    fireEvent.change(screen.getByLabelText("Motto").querySelector("input")!, {
      target: { value: "Hold" },
    });
    expect(onUpdateRawYaml.mock.calls.at(-1)?.[0]).toContain("motto: Hold");
  });
});
