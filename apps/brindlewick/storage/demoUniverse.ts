/** The built-in demo universe of the browser: one short story and one character, held in memory. */
import { MANIFEST_PATH, legacySingleFilePath } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import { MemoryFolder } from "./browserFolder";

const DEMO_STORY_ID = "browser-demo";

const demoProfile = {
  name: "Brindlewick Browser Demo",
  icon: { type: "preset", value: "paths" },
  localization: { primaryLocale: "en", locales: ["en"], localeNames: { en: "English" } },
};

const demoStory = {
  specVersion: "0.1",
  projectId: `brindlewick:${DEMO_STORY_ID}`,
  storyId: DEMO_STORY_ID,
  name: "Browser Demo",
  sourceVault: { kind: "halvenmoor", relativePath: "." },
  entrySequenceId: "sequence:demo",
  scriptDocuments: [
    {
      id: "script:demo",
      name: "Browser Demo",
      format: "vorne-script",
      blocks: [
        {
          id: "block:demo-opening:1",
          kind: "speech",
          content: "The signal is close. We only need to follow the next path.",
          characterRef: "character:mara",
        },
      ],
    },
  ],
  sequences: [{ id: "sequence:demo", name: "Browser Demo", entryEventId: "event:demo-opening", eventIds: ["event:demo-opening"], branchIds: [] }],
  events: [
    {
      id: "event:demo-opening",
      name: "The First Signal",
      type: "normal",
      text: { format: "plain", content: "A compact event for browser interaction testing." },
      canonRefs: ["character:mara"],
      dialogueBeats: [{ id: "beat:demo-opening:1", kind: "speech", blockRef: { scriptId: "script:demo", blockId: "block:demo-opening:1" } }],
      transitions: [],
    },
  ],
  canvas: {
    activeSequenceId: "sequence:demo",
    scopes: { "sequence:sequence:demo": { nodes: { "event:demo-opening": { position: { x: 420, y: 220 } } } } },
  },
};

const maraNote = ["---", "id: character:mara", "type: character", "name: Mara", "status: canon", "---", "", "# Mara", ""].join("\n");

export function createDemoUniverse(): MemoryFolder {
  const folder = new MemoryFolder("brindlewick-browser-demo");
  const storyPath = legacySingleFilePath(DEMO_STORY_ID);
  folder.put(".orvanel/universe.json", toJsonText(demoProfile), 0);
  folder.put(
    MANIFEST_PATH,
    toJsonText({ version: "0.2", activeStoryId: DEMO_STORY_ID, stories: [{ id: DEMO_STORY_ID, name: "Browser Demo", path: storyPath, updatedAt: "1970-01-01T00:00:00.000Z" }] }),
    0,
  );
  folder.put(storyPath, toJsonText(demoStory), 0);
  folder.put("Characters/Mara.md", maraNote, 0);
  return folder;
}
