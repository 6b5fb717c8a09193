import { useState } from "react";
import { ThenComposer } from "../logic/ThenComposer";
import { WhenComposer } from "../logic/WhenComposer";
import type { StoryCanvasNode } from "../model/canvas/canvasGraphTypes";
import {
  createTransition,
  deleteTransition,
  updateTransition,
} from "../model/editOperations";
import {
  gateRoutes,
  routeTabLabels,
  storedRouteOrder,
} from "../model/inspectorTarget";
import type { Transition } from "../model/project";
import { CANVAS_COMMIT } from "./inspectorCommit";
import type { FormContext } from "./formContext";
import { Field, InspectorSubtabs } from "./formParts";
import { DraftInput } from "../logic/DraftInput";

export interface RouteGateFormProps {
  readonly context: FormContext;
  readonly gate: StoryCanvasNode;
  readonly nodes: readonly StoryCanvasNode[];
}

/** A "Conditions" node: its routes as IF / ELSE tabs, each with its destination, order and logic. */
export function RouteGateForm({ context, gate, nodes }: RouteGateFormProps) {
  const { project, commit } = context;
  const source = String(gate.data.details.routeSourceId ?? "");
  const routes = gateRoutes(project, source);
  const eventId =
    (typeof gate.data.details.eventId === "string"
      ? gate.data.details.eventId
      : undefined) ??
    project.events.find((event) =>
      event.transitions.some((transition) => transition.from === source),
    )?.id;
  const [chosenId, setChosenId] = useState<string | undefined>(undefined);
  const [tab, setTab] = useState<"conditions" | "consequences">("conditions");
  const route =
    routes.find((candidate) => candidate.id === chosenId) ?? routes[0];
  const destinations = nodes.filter(
    (node) => node.id !== source && node.data.kind !== "routeGate",
  );
  // The edited route stays chosen: a new order moves it among the tabs, and the next keystroke must not land
  // on whichever route took its place.
  const update = (patch: Partial<Transition>) => {
    if (!route) return;
    setChosenId(route.id);
    const change = updateTransition(project, route.id, patch);
    void (eventId
      ? context.commitEvent(eventId, CANVAS_COMMIT, change)
      : commit(CANVAS_COMMIT, change));
  };
  const destinationSelect = (
    value: string,
    onChange: (to: string) => void,
    empty?: string,
  ) => (
    <select
      value={value}
      onChange={(event) => event.target.value && onChange(event.target.value)}
    >
      {empty !== undefined ? <option value="">{empty}</option> : null}
      {destinations.map((node) => (
        <option key={node.id} value={node.id}>
          {node.data.title || node.id}
        </option>
      ))}
    </select>
  );

  if (!route) {
    return (
      <section className="inspector-section route-gate-inspector">
        <p>
          This Conditions node has no routes yet. Pick a destination to create
          the first one, or draw a new edge from it on the canvas.
        </p>
        {eventId ? (
          <Field label="Add destination">
            {destinationSelect(
              "",
              (to) =>
                void commit(
                  "Created script transition",
                  createTransition(project, eventId, source, to),
                ),
              "Select a destination…",
            )}
          </Field>
        ) : null}
      </section>
    );
  }
  const labels = routeTabLabels(routes);
  return (
    <section className="inspector-section route-gate-inspector">
      <div
        className="route-gate-route-tabs"
        role="tablist"
        aria-label="Logic Gate routes"
      >
        {routes.map((candidate, index) => (
          <button
            key={candidate.id}
            type="button"
            role="tab"
            aria-selected={candidate.id === route.id}
            className={candidate.id === route.id ? "active" : undefined}
            onClick={() => setChosenId(candidate.id)}
          >
            {labels[index]}
          </button>
        ))}
      </div>
      <Field label="Mode">
        <select
          value={route.mode}
          onChange={(event) =>
            update({ mode: event.target.value as Transition["mode"] })
          }
        >
          <option value="conditional">If / else-if</option>
          <option value="fallback">Else fallback</option>
        </select>
      </Field>
      <Field label="Destination">
        {destinationSelect(route.to, (to) => update({ to }))}
      </Field>
      {route.mode !== "fallback" ? (
        <Field label="Order">
          <DraftInput
            type="number"
            value={String((route.order ?? 0) + 1)}
            onCommit={(text) => {
              const order = storedRouteOrder(text);
              if (order !== undefined) update({ order });
            }}
          />
        </Field>
      ) : null}
      <button
        type="button"
        className="danger"
        onClick={() =>
          eventId
            ? void context.commitEvent(
                eventId,
                CANVAS_COMMIT,
                deleteTransition(project, route.id),
              )
            : void commit(CANVAS_COMMIT, deleteTransition(project, route.id))
        }
      >
        Delete route
      </button>
      <InspectorSubtabs
        tabs={[
          ["conditions", "Conditions"],
          ["consequences", "Consequences"],
        ]}
        active={tab}
        onChange={setTab}
      />
      {tab === "conditions" ? (
        route.mode === "fallback" ? (
          <p className="route-condition-card fallback">
            Runs when no preceding IF route matches.
          </p>
        ) : (
          <WhenComposer
            compact
            project={project}
            value={route.conditions}
            onChange={(conditions) => update({ conditions })}
          />
        )
      ) : (
        <ThenComposer
          compact
          project={project}
          value={route.consequences}
          onChange={(consequences) => update({ consequences })}
        />
      )}
    </section>
  );
}
