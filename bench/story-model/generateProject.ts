/** A large story for timing: events in one sequence, each with a chain of beats, a dialogue and a decision. */
export function generateProject(eventCount: number, beatsPerEvent: number): Record<string, unknown> {
  const blocks: Record<string, unknown>[] = [];
  const events: Record<string, unknown>[] = [];
  for (let e = 0; e < eventCount; e += 1) {
    const eventId = `event:e${e}`;
    const beatIds = Array.from({ length: beatsPerEvent }, (_, b) => `b${b}`);
    for (const beatId of beatIds) {
      blocks.push({ id: `block:${e}:${beatId}`, kind: "speech", content: `Line ${beatId} of event ${e}: the {tide} turns.`, characterRef: "character:mara" });
    }
    const half = Math.floor(beatsPerEvent / 2);
    const beat = (beatId: string) => ({
      id: beatId,
      kind: "speech",
      blockRef: { scriptId: "script:bench", blockId: `block:${e}:${beatId}` },
      displayCondition: { type: "variable", name: "gold", operator: ">", value: e % 7 },
    });
    const transitions = [
      { id: `t:${e}:entry`, from: eventId, to: `beat:${eventId}:b0` },
      ...beatIds.slice(0, half - 1).map((beatId, index) => ({
        id: `t:${e}:${index}`,
        from: `beat:${eventId}:${beatId}`,
        to: `beat:${eventId}:${beatIds[index + 1]}`,
      })),
      { id: `t:${e}:to-decision`, from: `beat:${eventId}:b${half - 1}`, to: `decision:${eventId}:choice` },
      { id: `t:${e}:yes`, from: `outcome:${eventId}:choice:yes`, to: `dialogue:${eventId}:talk` },
      { id: `t:${e}:no`, from: `outcome:${eventId}:choice:no`, to: `event:e${(e + 1) % eventCount}` },
    ];
    events.push({
      id: eventId,
      name: `Event ${e}`,
      branchRef: `branch:${e % 10}`,
      dialogueBeats: beatIds.slice(0, half).map(beat),
      dialogues: [{ id: "talk", title: "Talk", beats: beatIds.slice(half).map(beat), entryBeatId: beatIds[half] }],
      decisions: [
        {
          id: "choice",
          name: "Choose",
          outcomes: [
            { id: "yes", name: "Yes", consequences: [{ type: "addGrantable", entityId: "item:lantern" }] },
            { id: "no", name: "No", conditions: [{ type: "canonEntryUnlocked", ref: "character:mara" }] },
          ],
        },
      ],
      transitions,
    });
  }
  return {
    name: "Benchmark",
    canonRefs: [
      { id: "character:mara", kind: "character", label: "Mara" },
      { id: "item:lantern", kind: "item", label: "Lantern" },
    ],
    variables: { gold: 3 },
    scriptDocuments: [{ id: "script:bench", name: "Bench", blocks }],
    sequences: [{ id: "sequence:main", name: "Main", eventIds: events.map((event) => event.id) }],
    branches: Array.from({ length: 10 }, (_, b) => ({ id: `branch:${b}`, title: `Branch ${b}` })),
    events,
  };
}
