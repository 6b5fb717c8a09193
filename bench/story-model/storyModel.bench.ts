import { bench, describe } from "vitest";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { eventToVesket } from "../../apps/brindlewick/model/vesket/serialize";
import { parseVesket } from "../../apps/brindlewick/model/vesket/parse";
import { generateProject } from "./generateProject";

const EVENTS = 1000;
const BEATS_PER_EVENT = 10;
const raw = generateProject(EVENTS, BEATS_PER_EVENT);
const project = normalizeProject(raw);
const options = { warmupIterations: 3, iterations: 15, time: 0 };

describe(`story model, ${EVENTS} events and ${EVENTS * BEATS_PER_EVENT} beats`, () => {
  bench("baseline: JSON copy of the raw project", () => {
    JSON.parse(JSON.stringify(raw));
  }, options);

  bench("normalizeProject (raw, older shapes)", () => {
    normalizeProject(raw);
  }, options);

  bench("normalizeProject (already normalised)", () => {
    normalizeProject(project);
  }, options);

  bench("vesket: serialise and parse every event", () => {
    for (const event of project.events) parseVesket(eventToVesket(project, event.id));
  }, options);
});
