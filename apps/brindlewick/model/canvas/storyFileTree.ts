/** The file tree of the side panel: the files a story is saved and exported as. */
import type { StoryProject } from "../project";
import { asRecord, optionalText, recordList } from "../recordAccess";
import type { StoryFileEntry } from "./canvasGraphTypes";

export function buildStoryFileTree(project: StoryProject): StoryFileEntry[] {
  const projectFile = project.storyId
    ? `${project.storyId}.brindlewick.json`
    : project.projectId
      ? `${project.projectId.replace(/^brindlewick:/, "")}.brindlewick.json`
      : "branching-story.brindlewick.json";
  const entries: StoryFileEntry[] = [
    {
      id: "file:project",
      label: projectFile,
      detail: project.projectId ?? "",
      group: "project",
    },
    {
      id: "file:runtime",
      label: "runtime-package.json",
      detail: "Generated from validated BranchingProject",
      group: "runtime",
    },
    {
      id: "file:validation",
      label: "validation-report.json",
      detail: "Project and canvas findings",
      group: "validation",
    },
  ];
  for (const sequence of project.sequences)
    entries.push({
      id: `file:sequence:${sequence.id}`,
      label: sequence.name,
      detail: sequence.id,
      group: "sequences",
    });
  for (const event of project.events)
    entries.push({
      id: `file:event:${event.id}`,
      label: event.name,
      detail: event.id,
      group: "events",
    });
  for (const script of recordList(project.scripts)) {
    const id = String(script.id ?? "");
    entries.push({
      id: `file:script:${id}`,
      label: optionalText(script.sourcePath) || id,
      detail: optionalText(script.compiledPath) || String(script.format ?? ""),
      group: "scripts",
    });
  }
  for (const document of project.scriptDocuments) {
    entries.push({
      id: `file:script-document:${document.id}`,
      label: document.name,
      detail: `${document.blocks.length} structured blocks`,
      group: "scripts",
    });
  }
  for (const dataClass of project.dataClasses)
    entries.push({
      id: `file:data-class:${dataClass.id}`,
      label: dataClass.label,
      detail: dataClass.id,
      group: "data",
    });
  for (const object of project.projectDataObjects)
    entries.push({
      id: `file:data-object:${object.id}`,
      label: object.name,
      detail: object.classId,
      group: "data",
    });
  for (const rule of recordList(project.projectionRules)) {
    const id = String(rule.id ?? "");
    const from = String(asRecord(rule).fromLayer ?? "");
    const to = String(asRecord(rule).toLayer ?? "");
    entries.push({
      id: `file:projection:${id}`,
      label: optionalText(rule.label) || id,
      detail: `${from} to ${to}`,
      group: "data",
    });
  }
  return entries;
}
