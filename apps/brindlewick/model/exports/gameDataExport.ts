/** The game-data file for the tarvo target: sequences, divisions, top-level events and nesting, as plain JSON. */
import type { StoryProject } from "../project";
import { asRecord } from "../recordAccess";
import { canonRefDetails, inkKnotNames, recordConditions, recordConsequences } from "./exportShared";

export function buildGameDataExport(project: StoryProject) {
  const knots = inkKnotNames(project);
  return {
    format: "tarvo-game-data",
    specVersion: "0.1",
    projectId: project.projectId,
    sequences: project.sequences.map((sequence) => ({
      id: sequence.id,
      name: sequence.name,
      entryEventId: sequence.entryEventId,
      eventIds: sequence.eventIds,
      branchIds: sequence.branchIds ?? [],
      conditions: recordConditions(sequence),
    })),
    branches: project.branches.map((branch) => ({
      id: branch.id,
      title: branch.title,
      description: branch.description,
      eventIds: branch.eventIds,
      conditions: recordConditions(branch),
    })),
    events: project.events
      .filter((event) => event.parentEventId === undefined)
      .map((event) => ({
        id: event.id,
        name: event.name,
        type: event.type,
        text: event.text,
        branchRef: event.branchRef,
        inkKnot: knots.get(event.id),
        canonRefs: event.canonRefs ?? [],
        canonRefDetails: canonRefDetails(project, event),
        script: asRecord(event).script,
        decisions: event.decisions ?? [],
        transitions: event.transitions ?? [],
        conditions: recordConditions(event),
        consequences: recordConsequences(event),
      })),
    dataObjects: project.projectDataObjects,
    canonEditSuggestions: project.canonEditSuggestions,
    variables: project.variables,
    canonRefs: project.canonRefs,
    brindlewick: {
      source: "Brindlewick",
      exportTarget: "TARVO",
      entrySequenceId: project.entrySequenceId,
      eventCategories: project.eventCategories,
      nested: project.events
        .filter(
          (event) =>
            event.parentEventId !== undefined ||
            event.childEventIds.length > 0 ||
            event.dialogues.length > 0 ||
            event.boundaryBindings.length > 0,
        )
        .map((event) => ({
          eventId: event.id,
          parentEventId: event.parentEventId,
          childEventIds: event.childEventIds,
          dialogues: event.dialogues,
          boundaryBindings: event.boundaryBindings,
        })),
    },
  };
}
