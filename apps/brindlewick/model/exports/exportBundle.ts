/** One export chosen by mode: the text to save and the file name to suggest. */
import type { StoryProject } from "../project";
import { toJsonText } from "../../../universe/jsonText";
import { buildGameDataExport } from "./gameDataExport";
import { buildInkExport, type InkExport } from "./inkExport";
import { buildRuntimePackage, type RuntimePackage } from "./runtimePackage";
import { buildTwineHtml } from "./twineExport";

export type ExportMode = "runtime" | "ink" | "gameData" | "twine";

export interface ExportBundle {
  readonly mode: string;
  readonly runtimePackage?: RuntimePackage;
  readonly inkExport?: InkExport;
  readonly gameDataExport?: ReturnType<typeof buildGameDataExport>;
  readonly content: string;
  readonly defaultName: string;
}

/** Only the chosen format is built; the others stay absent. */
export function buildExportBundle(project: StoryProject, mode: ExportMode | string): ExportBundle {
  switch (mode) {
    case "ink": {
      const inkExport = buildInkExport(project);
      const content = inkExport.files.map((file) => `// ${file.path}\n${file.content}`).join("\n");
      return { mode, inkExport, content, defaultName: "story.ink" };
    }
    case "gameData": {
      const gameDataExport = buildGameDataExport(project);
      return { mode, gameDataExport, content: toJsonText(gameDataExport), defaultName: "tarvo-game-data.json" };
    }
    case "twine":
      return { mode, content: buildTwineHtml(project), defaultName: "story.twine.html" };
    default: {
      const runtimePackage = buildRuntimePackage(project);
      return { mode, runtimePackage, content: toJsonText(runtimePackage), defaultName: "runtime-package.json" };
    }
  }
}
