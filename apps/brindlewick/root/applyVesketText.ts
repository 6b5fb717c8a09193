// The root's answer to a vesket apply from the inspector: a change is committed, errors and warnings go
// back to the editor that asked.
import type { ProjectEditResult } from "../model/editResult";
import type { StoryProject } from "../model/project";
import { applyVesket } from "../model/vesketApply";
import type { VesketApplyAnswer } from "../inspector/vesketTypes";

export const NO_OPEN_PROJECT = "No hay un proyecto abierto.";
export const APPLIED_PATH_EDIT = "Applied Path edit";

export async function applyVesketText(
  project: StoryProject | undefined,
  eventId: string,
  text: string,
  commit: (label: string, change: ProjectEditResult) => Promise<boolean>,
): Promise<VesketApplyAnswer> {
  if (!project)
    return { errors: [{ line: 1, message: NO_OPEN_PROJECT }], warnings: [] };
  const result = applyVesket(project, eventId, text);
  if (result.errors.length === 0 && result.changed)
    await commit(APPLIED_PATH_EDIT, {
      project: result.project,
      ...(result.message !== undefined ? { message: result.message } : {}),
    });
  return { errors: result.errors, warnings: result.warnings };
}
