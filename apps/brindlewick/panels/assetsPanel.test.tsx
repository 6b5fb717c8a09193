// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { deepFreeze } from "../../universe/deepFreeze";
import {
  applyCoverImage,
  applyImportedAssets,
  applySceneImage,
  SCENE_IMAGE_NEEDS_SPEECH_BEAT,
  type AssetImportIds,
} from "../model/assetImports";
import { withCanonAssets, type AssetMetadata } from "../model/assets";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { AssetsPanel } from "./AssetsPanel";

afterEach(cleanup);

const base: StoryProject = deepFreeze(normalizeProject(sampleProjectInput));

const file = (path: string, kind: string): AssetMetadata => {
  const name = path.split("/").pop()!;
  return { name, path, kind, extension: name.split(".").pop()!, size: 10 };
};

const canon = [
  file("Characters/Mara.md", "document"),
  file("Art/harbor.png", "image"),
  file("Sound/waves.ogg", "audio"),
];

function ids(): AssetImportIds {
  let n = 0;
  return { now: "2026-01-02T03:04:05.000Z", uuid: () => `u${++n}` };
}

function showFiles(project: StoryProject) {
  render(
    <AssetsPanel
      project={project}
      propertiesConfig={{}}
      collapsed={false}
      onCollapsedChange={vi.fn()}
      onImportAssets={vi.fn()}
      onSelect={vi.fn()}
      onOpenInspector={vi.fn()}
      onCreateEntity={vi.fn()}
      onDeleteEntity={vi.fn()}
      onInitializeProperties={vi.fn()}
    />,
  );
  fireEvent.click(screen.getByRole("tab", { name: "Files" }));
}

// Each row as "<name> <origin · kind>".
const rowTexts = () =>
  screen
    .queryAllByRole("article")
    .map(
      (row) =>
        `${row.querySelector("strong")?.textContent} ${row.querySelector("span")?.textContent}`,
    );

describe("assets import flow", () => {
  it("keeps both copies when the host names the second import of a file apart", () => {
    // The host never overwrites: a second "map.png" lands as "map-1.png", and the page records what it answered.
    const mirrored = { ...base, assets: withCanonAssets([], canon) };
    const first = applyImportedAssets(
      mirrored,
      [file(".orvanel/assets/image/map.png", "image")],
      ids(),
    );
    if (!first?.ok) throw new Error("first import failed");
    const second = applyImportedAssets(
      first.project,
      [file(".orvanel/assets/image/map-1.png", "image")],
      { now: "2026-01-02T04:00:00.000Z", uuid: () => "v1" },
    );
    if (!second?.ok) throw new Error("second import failed");
    expect(second).toMatchObject({
      label: "Imported UnCanon assets",
      message: "Imported 1 UnCanon asset.",
    });
    const uncanon = second.project.assets.filter((a) => a.origin === "uncanon");
    expect(uncanon.map((a) => [a.id, a.name, a.importedAt])).toEqual([
      ["asset:u1", "map.png", "2026-01-02T03:04:05.000Z"],
      ["asset:v1", "map-1.png", "2026-01-02T04:00:00.000Z"],
    ]);

    // A fresh canon index replaces the canon entries and keeps the imports after them.
    const refreshed = withCanonAssets(second.project.assets, [canon[0]!]);
    expect(refreshed.map((a) => a.id)).toEqual([
      "canon-asset:Characters/Mara.md",
      "asset:u1",
      "asset:v1",
    ]);

    showFiles({ ...second.project, assets: refreshed });
    expect(rowTexts()).toEqual([
      "Mara.md Canon · read-only · document",
      "map.png UnCanon · image",
      "map-1.png UnCanon · image",
    ]);
  });

  it("counts several imports in the message and ends silently on a cancel", () => {
    const outcome = applyImportedAssets(
      base,
      [file("a.png", "image"), file("b.mp3", "audio")],
      ids(),
    );
    expect(outcome).toMatchObject({ message: "Imported 2 UnCanon assets." });
    expect(applyImportedAssets(base, [], ids())).toBeUndefined();
  });

  it("sets a speech beat's scene image and keeps an existing reference id", () => {
    const picture = [file(".orvanel/assets/image/pier.png", "image")];
    const target = { eventId: "event:docks", beatId: "b1" };
    const first = applySceneImage(base, target, picture, ids());
    if (!first?.ok) throw new Error("scene image refused");
    const beat = (p: StoryProject) =>
      p.events[0]!.dialogueBeats.find((b) => b.id === "b1")!;
    expect(beat(first.project).sceneImage).toEqual({
      id: "scene-image:u2",
      assetId: "asset:u1",
    });
    const again = applySceneImage(first.project, target, picture, {
      now: "x",
      uuid: () => "w",
    });
    if (!again?.ok) throw new Error("scene image refused");
    expect(beat(again.project).sceneImage).toEqual({
      id: "scene-image:u2",
      assetId: "asset:w",
    });
  });

  it.each([
    ["a direction beat", { eventId: "event:docks", beatId: "b2" }],
    ["a missing beat", { eventId: "event:docks", beatId: "nope" }],
  ])("records nothing for %s", (_, target) => {
    const outcome = applySceneImage(
      base,
      target,
      [file("x.png", "image")],
      ids(),
    );
    expect(outcome).toEqual({
      ok: false,
      error: SCENE_IMAGE_NEEDS_SPEECH_BEAT,
    });
  });

  it("sets an event cover and refuses a missing event", () => {
    const picture = [file("cover.jpg", "image")];
    const outcome = applyCoverImage(base, "event:lighthouse", picture, ids());
    if (!outcome?.ok) throw new Error("cover refused");
    expect(outcome.label).toBe("Set event cover image");
    expect(outcome.project.events[1]!.coverImage).toEqual({
      id: "event-cover:u2",
      assetId: "asset:u1",
    });
    expect(applyCoverImage(base, "event:gone", picture, ids())).toEqual({
      ok: false,
      error: "Event not found while importing the cover image.",
    });
  });
});

describe("assets panel listing", () => {
  const listed = {
    ...base,
    assets: [
      ...withCanonAssets([], canon),
      {
        ...file("a/Storm.PNG", "image"),
        id: "asset:1",
        origin: "uncanon",
        tags: ["weather"],
      },
    ],
  };

  it.each([
    ["category", "Asset category", "image", ["harbor.png", "Storm.PNG"]],
    ["origin", "Asset origin", "uncanon", ["Storm.PNG"]],
    ["origin", "Asset origin", "canon", ["Mara.md", "harbor.png", "waves.ogg"]],
  ])("filters by %s", (_, label, value, names) => {
    showFiles(listed);
    fireEvent.change(screen.getByLabelText(label), { target: { value } });
    expect(rowTexts().map((text) => text!.split(" ")[0])).toEqual(names);
  });

  it("searches names, paths and tags, and says when nothing matches", async () => {
    showFiles(listed);
    const search = screen.getByLabelText("Search assets");
    fireEvent.change(search, { target: { value: "  WEATHER " } });
    await screen.findByText("Storm.PNG");
    expect(rowTexts()).toHaveLength(1);
    fireEvent.change(search, { target: { value: "sound/" } });
    await screen.findByText("waves.ogg");
    fireEvent.change(search, { target: { value: "nothing" } });
    expect(
      await screen.findByText(
        "No matching assets. Imported files remain UnCanon until an explicit publication flow exists.",
      ),
    ).toBeTruthy();
  });
});
