import { bench, describe } from "vitest";
import { createTransition, deleteEventBeat, deleteTransition, updateEvent } from "../../apps/brindlewick/model/editOperations";
import { generateProject } from "./generateProject";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { applyVesket } from "../../apps/brindlewick/model/vesketApply";
import { parseVesket } from "../../apps/brindlewick/model/vesket/parse";
import { eventToVesket } from "../../apps/brindlewick/model/vesket/serialize";

const EVENTS = 1000;
const project = normalizeProject(generateProject(EVENTS, 10));
const eventId = "event:e500";
const node = (beat: string) => `beat:${eventId}:${beat}`;
const text = eventToVesket(project, eventId);
// One changed line and one new line: the writer's typical keystroke-sized edit.
const edited = text.replace(/^(Mara: )(.*)( #\^b1)$/m, "$1A changed line.$3\nMara: A new line.");
if (edited === text) throw new Error("the edit did not apply to the generated text");
const options = { warmupIterations: 20, iterations: 200, time: 0 };

describe(`story edits on ${EVENTS} events`, () => {
  bench("baseline: copy the event list", () => {
    void { ...project, events: project.events.slice() };
  }, options);

  bench("rename an event (updateEvent)", () => {
    updateEvent(project, eventId, { name: "Renamed" });
  }, options);

  bench("connect two beats (createTransition)", () => {
    createTransition(project, eventId, node("b0"), node("b3"));
  }, options);

  bench("delete a transition (deleteTransition)", () => {
    deleteTransition(project, `t:500:1`);
  }, options);

  bench("delete a beat with its transitions and block (deleteEventBeat)", () => {
    deleteEventBeat(project, eventId, "b2");
  }, options);
});

describe(`vesket apply on ${EVENTS} events`, () => {
  bench("baseline: serialise and parse the event", () => {
    parseVesket(eventToVesket(project, eventId));
  }, options);

  bench("apply the unchanged text", () => {
    applyVesket(project, eventId, text);
  }, options);

  bench("apply a text with one changed and one new line", () => {
    applyVesket(project, eventId, edited);
  }, options);
});
