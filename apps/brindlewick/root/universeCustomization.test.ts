import {
  mkdtempSync,
  readFileSync,
  rmSync,
  utimesSync,
  writeFileSync,
  mkdirSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  fakeUniverseCommands,
  simpleReaders,
} from "../storage/fixtures/fakeUniverseCommands";
import { createUniverseBridge } from "../storage/universeBridge";
import {
  PROFILE_CHANGED_ELSEWHERE,
  saveUniverseCustomization,
} from "./universeCustomization";

let root: string;
let bridge: ReturnType<typeof createUniverseBridge>;
const profilePath = () => join(root, ".orvanel/universe.json");

beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), "story-profile-"));
  mkdirSync(join(root, ".orvanel"));
  writeFileSync(
    profilePath(),
    JSON.stringify({
      name: "Harbor",
      taxonomyVersion: "2",
      icon: { type: "preset", value: "book" },
    }),
  );
  bridge = createUniverseBridge({
    readers: simpleReaders,
    bridge: () => fakeUniverseCommands(),
    page: () => ({ locale: "en" }),
  });
});
afterEach(() => rmSync(root, { recursive: true, force: true }));

describe("universe customization", () => {
  it("writes name, icon and canonical languages over the profile, keeping the keys it does not edit", async () => {
    const opened = await bridge.openUniversePath(root);
    const draft = {
      name: "  ",
      icon: { type: "preset" as const, value: "castle" },
      primaryLocale: "ES-mx",
      locales: ["en", "es-MX", "en"],
      localeNames: { en: " English ", fr: "Français" },
    };
    const { profile } = await saveUniverseCustomization(
      bridge.saveUniverseTextFile,
      root,
      opened.files,
      draft,
    );
    const written = JSON.parse(readFileSync(profilePath(), "utf8"));
    expect(written).toEqual({
      taxonomyVersion: "2",
      icon: { type: "preset", value: "castle" },
      localization: {
        primaryLocale: "es-MX",
        locales: ["es-MX", "en"],
        localeNames: { en: "English" },
      },
    });
    expect(profile.name).toBeUndefined();
    expect(readFileSync(profilePath(), "utf8").endsWith("}\n")).toBe(true);
  });

  it("refuses to overwrite a profile changed by another application since the open, and asks for a reopen", async () => {
    const opened = await bridge.openUniversePath(root);
    writeFileSync(
      profilePath(),
      JSON.stringify({ name: "Changed by the notes" }),
    );
    utimesSync(profilePath(), new Date(), new Date(Date.now() + 5000));
    await expect(
      saveUniverseCustomization(
        bridge.saveUniverseTextFile,
        root,
        opened.files,
        { name: "Mine" },
      ),
    ).rejects.toThrow(PROFILE_CHANGED_ELSEWHERE);
    expect(JSON.parse(readFileSync(profilePath(), "utf8"))).toEqual({
      name: "Changed by the notes",
    });
  });

  it("needs an open universe", async () => {
    await expect(
      saveUniverseCustomization(bridge.saveUniverseTextFile, undefined, [], {
        name: "X",
      }),
    ).rejects.toThrow("Open a universe before saving its customization.");
  });
});
