import { useMemo, useState, type ChangeEvent, type MouseEvent } from "react";
import {
  buildExportBundle,
  type ExportMode,
} from "../model/exports/exportBundle";
import {
  scriptCharacters,
  speakerMappingsOf,
  withSpeakerMapping,
} from "../model/engineTargets";
import type { StoryProject } from "../model/project";
import {
  readTwineSummary,
  twineStoryFormat,
  twineStoryFormatVersion,
  type TwineSummary,
} from "../model/twineArchive";
import { SidePanelFrame } from "./SidePanelFrame";

export interface ExportPanelProps {
  readonly project: StoryProject;
  readonly collapsed: boolean;
  readonly onCollapsedChange: (collapsed: boolean) => void;
  readonly onContextMenu?: (event: MouseEvent) => void;
  readonly onExport: (mode: ExportMode) => void;
  readonly onImportTwine: (html: string, fileName: string) => void;
  readonly onUpdate: (project: StoryProject) => void;
}

type TwineChoice =
  | {
      readonly ok: true;
      readonly html: string;
      readonly fileName: string;
      readonly summary: TwineSummary;
    }
  | { readonly ok: false; readonly message: string };

function readChoice(html: string, fileName: string): TwineChoice {
  try {
    const summary = readTwineSummary(html);
    if (summary.format !== twineStoryFormat)
      return {
        ok: false,
        message: `Expected ${twineStoryFormat}; found ${summary.format}.`,
      };
    return { ok: true, html, fileName, summary };
  } catch (error) {
    return {
      ok: false,
      message: error instanceof Error ? error.message : String(error),
    };
  }
}

/** The side panel "Export & Import": Twine import, the export targets and the engine speaker ids. */
export function ExportPanel(props: ExportPanelProps) {
  const { project } = props;
  const [choice, setChoice] = useState<TwineChoice>();
  const counts = useMemo(
    () => ({
      nodes:
        buildExportBundle(project, "runtime").runtimePackage?.nodes.length ?? 0,
      inkFiles: buildExportBundle(project, "ink").inkExport?.files.length ?? 0,
    }),
    [project],
  );
  const characters = scriptCharacters(project);
  const mappings = speakerMappingsOf(project);
  const labelOf = (id: string) =>
    project.canonRefs.find((ref) => ref.id === id)?.label || id;

  const onFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    // Cleared so that choosing the same file again reads it again.
    input.value = "";
    if (!file) return;
    setChoice(readChoice(await file.text(), file.name));
  };

  const targets: readonly (readonly [ExportMode, string, string])[] = [
    [
      "twine",
      "Twine 2 / SugarCube",
      `HTML · ${project.events.length} passages`,
    ],
    ["runtime", "Runtime Package", `${counts.nodes} nodes · JSON`],
    ["ink", "Ink", `${counts.inkFiles} files · preview ready`],
    ["gameData", "TARVO / Game Data", "JSON · preview ready"],
  ];

  return (
    <SidePanelFrame
      title="Export & Import"
      side="right"
      collapsed={props.collapsed}
      onCollapsedChange={props.onCollapsedChange}
      onContextMenu={props.onContextMenu}
    >
      <section className="format-card">
        <h3>Import Twine 2 / SugarCube</h3>
        <p>Reads passages, links, tags and canvas positions</p>
        <label className="file-button">
          Choose HTML file
          <input
            type="file"
            accept=".html,text/html"
            onChange={(event) => void onFile(event)}
          />
        </label>
        {choice?.ok === true && (
          <div className="format-status success">
            <strong>{choice.summary.name}</strong>
            <span>
              {choice.summary.passageCount} passages · entry:{" "}
              {choice.summary.startPassageName ?? "first passage"}
            </span>
            <button
              type="button"
              onClick={() => props.onImportTwine(choice.html, choice.fileName)}
            >
              Import as new sequence
            </button>
          </div>
        )}
        {choice?.ok === false && (
          <p className="format-status error" role="alert">
            {choice.message}
          </p>
        )}
        <p className="format-note">
          Target: Twine 2 HTML · {twineStoryFormat} {twineStoryFormatVersion}.{" "}
          {twineStoryFormat} macros remain in the passage text.
        </p>
      </section>
      <section className="export-panel-list">
        {targets.map(([mode, title, detail]) => (
          <button
            key={mode}
            type="button"
            className="export-target"
            onClick={() => props.onExport(mode)}
          >
            <strong>{title}</strong>
            <span>{detail}</span>
          </button>
        ))}
      </section>
      {characters.length > 0 && (
        <section className="format-card">
          <h3>Character → Speaker</h3>
          {characters.map((id) => (
            <label key={id}>
              {labelOf(id)}
              <input
                placeholder="Engine speaker ID"
                value={mappings[id] ?? ""}
                onChange={(event) =>
                  props.onUpdate(
                    withSpeakerMapping(project, id, event.target.value),
                  )
                }
              />
            </label>
          ))}
        </section>
      )}
      <section className="coming-soon-card">
        <h3>Harlowe</h3>
        <p>Coming soon · adapter not installed</p>
      </section>
      <section className="coming-soon-card">
        <h3>More formats</h3>
        <p>Coming soon · configurable adapters</p>
      </section>
    </SidePanelFrame>
  );
}
