// The sample universe a browser visitor can open without a folder of their own: a small world of 26 notes
// that link to each other by name, held in memory.
import { MemoryFolder } from "./memoryFolder";

interface SampleNote {
  readonly path: string;
  readonly id: string;
  readonly type: string;
  readonly status: string;
  readonly name?: string;
  readonly fields?: readonly string[];
  readonly tags?: readonly string[];
  readonly aliases?: readonly string[];
  readonly text: string;
}

const folderNote = (
  folder: string,
  text: string,
  path = `${folder}.md`,
): SampleNote => ({
  path,
  id: `${folder.toLowerCase()}-folder`,
  type: "folder-description",
  status: "draft",
  name: folder,
  fields: [`folder: ${folder}`],
  text,
});

// The concept and the story are both named "First Road"; a link by that name reaches the story (the later path),
// so links to the concept use its alias.
const sampleNotes: readonly SampleNote[] = [
  {
    path: "demo-universe.md",
    id: "demo-universe",
    type: "universe",
    status: "draft",
    name: "demo-universe",
    tags: ["sample"],
    text: "A world of ash and old roads. Start with [[Characters]], [[Locations]] and the story [[First Road]].",
  },
  folderNote(
    "Characters",
    "The people of the ash country: [[Kellan Or]], [[Mara Voss]] and [[Sera Nym]].",
  ),
  folderNote(
    "Concepts",
    "Ideas that shape the world: [[Old Roads]], [[Resonance Debt]] and the [[First Road concept]].",
  ),
  folderNote(
    "Items",
    "Objects of note: [[Cinder Lantern]], [[Glass Key]] and [[Iron Meridian]].",
  ),
  folderNote(
    "Locations",
    "Places on the map: [[Ash Gate]] and [[Ember Cistern]].",
  ),
  folderNote(
    "Organizations",
    "Groups with a stake in the roads: [[Ashen Choir]] and [[Glass Cartographers]].",
  ),
  folderNote("Stories", "Told so far: [[First Road]], in [[Scenes]]."),
  folderNote(
    "Scenes",
    "The scenes of [[First Road]], in order.",
    "Stories/Scenes.md",
  ),
  {
    path: "Characters/Kellan-Or.md",
    id: "kellan-or",
    type: "character",
    status: "draft",
    fields: ["homeLocation: ash-gate", "role: Gatekeeper"],
    tags: ["character/gatekeeper"],
    aliases: ["Kellan"],
    text: "Keeper of [[Ash Gate]], who carries the [[Cinder Lantern]] and distrusts the [[Ashen Choir]].",
  },
  {
    path: "Characters/Mara-Voss.md",
    id: "mara-voss",
    type: "character",
    status: "canon",
    fields: ["homeLocation: ember-cistern", "role: Cartographer"],
    tags: ["character/cartographer"],
    aliases: ["Mara"],
    text: "A mapmaker of the [[Glass Cartographers]] searching for the [[Old Roads]] with the [[Glass Key]].",
  },
  {
    path: "Characters/Sera-Nym.md",
    id: "sera-nym",
    type: "character",
    status: "draft",
    fields: ["homeLocation: ember-cistern", "role: Choir singer"],
    tags: ["character/singer"],
    aliases: ["Sera"],
    text: "A voice of the [[Ashen Choir]] who owes a [[Resonance Debt]] to [[Mara Voss]].",
  },
  {
    path: "Concepts/First-Road.md",
    id: "first-road",
    type: "concept",
    status: "draft",
    fields: ["relatedEntities: [old-roads, iron-meridian]"],
    tags: ["concept/history"],
    aliases: ["First Road concept"],
    text: "The road every later road copies; the [[Iron Meridian]] is said to mark it. See [[Old Roads]].",
  },
  {
    path: "Concepts/Old-Roads.md",
    id: "old-roads",
    type: "concept",
    status: "draft",
    fields: ["relatedEntities: [first-road, ash-gate]"],
    tags: ["concept/geography"],
    text: "Buried routes under the ash, reached through [[Ash Gate]] and drawn by the [[Glass Cartographers]].",
  },
  {
    path: "Concepts/Resonance-Debt.md",
    id: "resonance-debt",
    type: "concept",
    status: "draft",
    tags: ["concept/magic"],
    text: "What a singer of the [[Ashen Choir]] owes for every song; [[Sera Nym]] carries one.",
  },
  {
    path: "Items/Cinder-Lantern.md",
    id: "cinder-lantern",
    type: "item",
    status: "draft",
    fields: [
      "parentId: kellan-or",
      "rarity: rare",
      "relatedCharacters: [kellan-or]",
    ],
    tags: ["item/light"],
    text: "A lantern that burns on ash, carried by [[Kellan Or]] through [[Ash Gate]].",
  },
  {
    path: "Items/Glass-Key.md",
    id: "glass-key",
    type: "item",
    status: "draft",
    fields: [
      "parentId: mara-voss",
      "rarity: unique",
      "relatedCharacters: [mara-voss]",
    ],
    tags: ["item/key"],
    text: "Opens the archive in [[The Basalt Archive]]; [[Mara Voss]] keeps it.",
  },
  {
    path: "Items/Iron-Meridian.md",
    id: "iron-meridian",
    type: "item",
    status: "draft",
    fields: [
      "parentId: glass-cartographers",
      "rarity: legendary",
      "relatedCharacters: [mara-voss, sera-nym]",
    ],
    tags: ["item/instrument"],
    text: "An iron rod that points along the [[First Road concept]].",
  },
  {
    path: "Locations/Ash-Gate.md",
    id: "ash-gate",
    type: "location",
    status: "canon",
    fields: ["climate: Dry and grey", "governingOrganization: ashen-choir"],
    tags: ["location/gate"],
    text: "The gate to the [[Old Roads]], kept by [[Kellan Or]].",
  },
  {
    path: "Locations/Ember-Cistern.md",
    id: "ember-cistern",
    type: "location",
    status: "draft",
    fields: [
      "climate: Warm and damp",
      "governingOrganization: glass-cartographers",
    ],
    tags: ["location/city"],
    text: "A city around a burning well, home of [[Mara Voss]] and [[Sera Nym]].",
  },
  {
    path: "Organizations/Ashen-Choir.md",
    id: "ashen-choir",
    type: "organization",
    status: "draft",
    fields: ["headquarters: ash-gate", "relatedCharacters: [sera-nym]"],
    tags: ["organization/choir"],
    text: "Singers who keep the ash quiet, paid in [[Resonance Debt]].",
  },
  {
    path: "Organizations/Glass-Cartographers.md",
    id: "glass-cartographers",
    type: "organization",
    status: "canon",
    fields: ["headquarters: ember-cistern", "relatedCharacters: [mara-voss]"],
    tags: ["organization/guild"],
    text: "Mapmakers of [[Ember Cistern]] who guard the [[Iron Meridian]].",
  },
  {
    path: "Stories/First-Road.md",
    id: "first-road-story",
    type: "story",
    status: "outline",
    tags: ["story"],
    aliases: ["The First Road story"],
    text: "[[Mara Voss]] and [[Kellan Or]] walk the [[Old Roads]]: [[Cistern Threshold]], [[Market Interference]], [[Road Under Ash]], [[The Basalt Archive]].",
  },
  ...(
    [
      [
        "Cistern-Threshold",
        "cistern-threshold-scene",
        "ember-cistern",
        "mara-voss",
        "Mara leaves [[Ember Cistern]] with the [[Glass Key]].",
      ],
      [
        "Market-Interference",
        "market-interference-scene",
        "ember-cistern",
        "sera-nym",
        "[[Sera Nym]] sings the market still for the [[Ashen Choir]].",
      ],
      [
        "Road-Under-Ash",
        "road-under-ash-scene",
        "ash-gate",
        "kellan-or",
        "[[Kellan Or]] opens [[Ash Gate]] by the light of the [[Cinder Lantern]].",
      ],
      [
        "The-Basalt-Archive",
        "basalt-archive-scene",
        "ash-gate",
        "mara-voss",
        "The [[Glass Key]] turns; the [[Iron Meridian]] points home.",
      ],
    ] as const
  ).map(([file, id, location, viewpoint, text]): SampleNote => ({
    path: `Stories/Scenes/${file}.md`,
    id,
    type: "scene",
    status: "outline",
    fields: [
      "parentId: first-road-story",
      `location: ${location}`,
      `viewpointCharacter: ${viewpoint}`,
      "draftStatus: outline",
    ],
    tags: ["scene"],
    text,
  })),
];

const flowList = (items: readonly string[] = []): string =>
  `[${items.join(", ")}]`;

function noteText(note: SampleNote): string {
  const name =
    note.name ??
    note.path
      .slice(note.path.lastIndexOf("/") + 1, -".md".length)
      .replace(/-/g, " ");
  const lines = [
    "---",
    `id: ${note.id}`,
    `type: ${note.type}`,
    `name: ${name}`,
    `status: ${note.status}`,
    `tags: ${flowList(note.tags)}`,
    `aliases: ${flowList(note.aliases)}`,
    ...(note.fields ?? []),
    "---",
    "",
    `# ${name}`,
    "",
    note.text,
    "",
  ];
  return lines.join("\n");
}

export const demoUniverseNoteCount = sampleNotes.length;

export function createDemoBrowserUniverse(): MemoryFolder {
  const root = new MemoryFolder("demo-universe");
  for (const note of sampleNotes) root.addFile(note.path, noteText(note));
  return root;
}
