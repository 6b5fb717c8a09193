import { describe, expect, it } from "vitest";
import { Compiler } from "inkjs/compiler/Compiler";
import type { Story } from "inkjs/engine/Story";
import { legacySingleFilePath } from "../../../universe/storyLayout";
import { scanBrowserUniverse } from "../../storage/browserFolder";
import { createDemoUniverse } from "../../storage/demoUniverse";
import { generateProject } from "../fixtures/generatedProject";
import { sampleProjectInput } from "../fixtures/sampleProject";
import { normalizeProject, parseProjectJson } from "../normalizeProject";
import type { StoryProject } from "../project";
import { buildExportBundle } from "./exportBundle";

interface Playthrough {
  readonly errors: string[];
  readonly choices: Set<string>;
  /** Distinct options taken, by their place in the outline and text. */
  readonly options: number;
  readonly endings: number;
}

/**
 * Every path of the compiled outline, breadth first: each state's text is played out, then every choice is taken
 * from a saved copy of that state. A set of offered choices met before is not expanded again, so loops end.
 */
function playEveryChoice(project: StoryProject, limit = 5000): Playthrough {
  const compiler = new Compiler(buildExportBundle(project, "ink").content);
  const story: Story = compiler.Compile();
  expect(compiler.errors).toEqual([]);
  const errors: string[] = [];
  story.onError = (message) => {
    errors.push(message);
  };
  const choices = new Set<string>();
  const options = new Set<string>();
  const expanded = new Set<string>();
  let endings = 0;
  const queue: string[] = [story.state.ToJson()];
  for (let steps = 0; queue.length > 0 && steps < limit; steps += 1) {
    story.state.LoadJson(queue.shift()!);
    story.ContinueMaximally();
    const offered = story.currentChoices.map(
      (choice) => `${choice.sourcePath}|${choice.text}`,
    );
    if (offered.length === 0) endings += 1;
    const key = offered.join("\n");
    if (offered.length === 0 || expanded.has(key)) continue;
    expanded.add(key);
    const here = story.state.ToJson();
    story.currentChoices.forEach((choice, index) => {
      choices.add(choice.text);
      options.add(offered[index]);
      story.state.LoadJson(here);
      story.ChooseChoiceIndex(index);
      queue.push(story.state.ToJson());
    });
  }
  expect(queue).toEqual([]);
  return { errors, choices, options: options.size, endings };
}

async function demoProject(): Promise<StoryProject> {
  const { files } = await scanBrowserUniverse(createDemoUniverse());
  const story = files.find(
    (file) => file.relativePath === legacySingleFilePath("browser-demo"),
  );
  return parseProjectJson(story!.content);
}

describe("exported ink plays to an end", () => {
  it("plays the demo's only event, which has no exit, to its end", async () => {
    const played = playEveryChoice(await demoProject());
    expect(played.errors).toEqual([]);
    expect(played.endings).toBe(1);
  });

  it("plays every option of the sample, including one whose target is a beat", () => {
    const played = playEveryChoice(normalizeProject(sampleProjectInput));
    expect(played.errors).toEqual([]);
    expect([...played.choices]).toEqual([
      "Climb to the lighthouse",
      "Stay [here]",
    ]);
    expect(played.endings).toBe(2);
  });

  it("ends an event whose only option leads back to it once the option is used", () => {
    const played = playEveryChoice(
      normalizeProject({
        sequences: [
          {
            id: "s",
            name: "S",
            entryEventId: "event:well",
            eventIds: ["event:well"],
          },
        ],
        events: [
          {
            id: "event:well",
            name: "Well",
            text: { format: "plain", content: "A well." },
            decisions: [
              {
                id: "d",
                name: "Look?",
                outcomes: [{ id: "o", name: "Look again" }],
              },
            ],
            transitions: [
              {
                id: "t",
                from: "outcome:event:well:d:o",
                to: "event:well",
                order: 0,
                mode: "conditional",
              },
            ],
          },
        ],
      }),
    );
    expect(played.errors).toEqual([]);
    expect([...played.choices]).toEqual(["Look again"]);
    expect(played.endings).toBe(1);
  });

  it("reaches every option of a generated story without a runtime error", () => {
    const played = playEveryChoice(normalizeProject(generateProject(12, 4)));
    expect(played.errors).toEqual([]);
    expect([...played.choices].sort()).toEqual(["No", "Yes"]);
    expect(played.options).toBe(24);
  });
});
