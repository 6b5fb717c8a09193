// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { useState } from "react";
import { sampleProjectInput } from "../model/fixtures/sampleProject";
import { normalizeProject } from "../model/normalizeProject";
import type { StoryProject } from "../model/project";
import { applyVesket } from "../model/vesketApply";
import { eventToVesket } from "../model/vesket/serialize";
import { VesketEditor, SOURCE_FIRST_NOTICE } from "./VesketEditor";
import { VesketVisualBuilder } from "./VesketVisualBuilder";
import { WorkingCopyEditor } from "./WorkingCopyEditor";
import { highlightVesketLine } from "./highlightVesketLine";
import type { VesketApplyAnswer } from "./vesketTypes";

afterEach(cleanup);

const sample = normalizeProject(sampleProjectInput as never);
const DOCKS = "event:docks";

/** The editor over a project that changes as the root's apply would change it. */
function renderEditor(eventId = DOCKS, { answerLater = false } = {}) {
  const state: {
    project: StoryProject;
    applied: number;
    answer?: () => void;
  } = {
    project: sample,
    applied: 0,
  };
  function Harness() {
    const [project, setProject] = useState(sample);
    state.project = project;
    return (
      <VesketEditor
        project={project}
        eventId={eventId}
        onApply={(id, text) => {
          const result = applyVesket(project, id, text);
          if (result.errors.length === 0 && result.changed) {
            state.applied += 1;
            setProject(result.project);
          }
          const answer = { errors: result.errors, warnings: result.warnings };
          // The root commits first and answers later, as the window's save round trip does.
          if (!answerLater) return answer;
          return new Promise<VesketApplyAnswer>((resolve) => {
            state.answer = () => resolve(answer);
          });
        }}
      />
    );
  }
  render(<Harness />);
  return state;
}

const pathScript = () =>
  screen.getByLabelText("Path script") as HTMLTextAreaElement;

describe("vesket source editor", () => {
  it("applies an edited line to the event and drops the draft", async () => {
    const state = renderEditor();
    fireEvent.click(screen.getByRole("tab", { name: "Source" }));
    const edited = pathScript().value.replace("Where now?", "Which way?");
    fireEvent.change(pathScript(), { target: { value: edited } });
    expect(screen.getByText("Cambios sin aplicar")).toBeTruthy();
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Apply" })),
    );
    expect(state.applied).toBe(1);
    expect(
      state.project.events.find((event) => event.id === DOCKS)?.decisions[0]
        .name,
    ).toBe("Which way?");
    expect(screen.getByText("Sincronizado con el canvas")).toBeTruthy();
    expect(pathScript().value).toBe(eventToVesket(state.project, DOCKS));
  });

  it("keeps text typed after Apply while the answer was on its way", async () => {
    const state = renderEditor(DOCKS, { answerLater: true });
    fireEvent.click(screen.getByRole("tab", { name: "Source" }));
    const edited = pathScript().value.replace("Where now?", "Which way?");
    fireEvent.change(pathScript(), { target: { value: edited } });
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Apply" })),
    );
    const next = `${pathScript().value}\n   stray`;
    fireEvent.change(pathScript(), { target: { value: next } });
    await act(async () => state.answer!());
    expect(pathScript().value).toBe(next);
    expect(screen.getByText("Cambios sin aplicar")).toBeTruthy();
  });

  it("keeps a refused draft with its errors, and a later edit clears them", async () => {
    const state = renderEditor();
    fireEvent.click(screen.getByRole("tab", { name: "Source" }));
    // An option that follows no decision parses, but cannot be applied.
    const broken = "=== Docks === #^event:docks\nMara: Hello\n* [Alone]\n";
    fireEvent.change(pathScript(), { target: { value: broken } });
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Apply" })),
    );
    expect(state.applied).toBe(0);
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toBe(
      "L3 Una opción `*` debe ir después de una decisión `?` al mismo nivel.",
    );
    expect(pathScript().value).toBe(broken);
    fireEvent.change(pathScript(), { target: { value: `${broken} ` } });
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows parse errors while typing and offers no Apply for them", () => {
    renderEditor();
    fireEvent.click(screen.getByRole("tab", { name: "Source" }));
    fireEvent.change(pathScript(), {
      target: { value: `${pathScript().value}  odd indent\n` },
    });
    expect(screen.getByRole("alert").textContent).toContain(
      "La indentación debe ser múltiplo de 4 espacios.",
    );
    expect(
      (screen.getByRole("button", { name: "Apply" }) as HTMLButtonElement)
        .disabled,
    ).toBe(true);
  });

  it("refuses to return to the visual builder with an unapplied draft until it is reverted", () => {
    renderEditor();
    fireEvent.click(screen.getByRole("tab", { name: "Source" }));
    fireEvent.change(pathScript(), {
      target: { value: `${pathScript().value}Mara: more\n` },
    });
    fireEvent.click(screen.getByRole("tab", { name: "Visual Builder" }));
    expect(screen.getByRole("status").textContent).toBe(SOURCE_FIRST_NOTICE);
    expect(screen.getByLabelText("Path script")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Revert" }));
    fireEvent.click(screen.getByRole("tab", { name: "Visual Builder" }));
    expect(screen.queryByLabelText("Path script")).toBeNull();
    expect(screen.getByText("Contenido narrativo")).toBeTruthy();
  });
});

describe("vesket visual builder", () => {
  function renderBuilder(source: string) {
    const applied: string[] = [];
    function Harness() {
      const [text, setText] = useState(source);
      return (
        <VesketVisualBuilder
          source={text}
          onApply={(next): VesketApplyAnswer => {
            applied.push(next);
            setText(next);
            return { errors: [], warnings: [] };
          }}
        />
      );
    }
    render(<Harness />);
    return applied;
  }

  it("blocks a text with structural errors", () => {
    renderBuilder("=== E === #^e\n  bad indent\n");
    expect(
      screen.getByText("El VESKET tiene errores de estructura."),
    ).toBeTruthy();
    expect(screen.queryByText("Contenido narrativo")).toBeNull();
  });

  it("edits a speech line in place when its field is left", () => {
    const applied = renderBuilder("=== E === #^e\nMara: Hello #^b1\n");
    const field = screen.getByLabelText(
      "Diálogo · Mara",
    ) as HTMLTextAreaElement;
    fireEvent.change(field, { target: { value: "Good evening" } });
    fireEvent.blur(field);
    expect(applied).toEqual(["=== E === #^e\nMara: Good evening #^b1\n"]);
  });

  it("a decision without options has disabled arrows, and a new option becomes the active one", () => {
    const applied = renderBuilder("=== E === #^e\n? Where now? #^c1\n");
    expect(screen.getByText("Aún no hay opciones.")).toBeTruthy();
    expect(
      (
        screen.getByRole("button", {
          name: "Opción anterior",
        }) as HTMLButtonElement
      ).disabled,
    ).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Añadir opción" }));
    expect(applied[0]).toBe(
      "=== E === #^e\n? Where now? #^c1\n* [Nueva opción]\n",
    );
    expect(screen.getByLabelText("1 de 1")).toBeTruthy();
  });

  it("inserts a block where its control stands", () => {
    const applied = renderBuilder("=== E === #^e\nMara: Hello #^b1\n");
    fireEvent.click(
      screen.getAllByRole("button", { name: "Añadir bloque" })[1],
    );
    fireEvent.click(
      within(screen.getByRole("group", { name: "Añadir bloque" })).getByText(
        "Dirección",
      ),
    );
    expect(applied).toEqual([
      "=== E === #^e\nMara: Hello #^b1\n[Escribe una dirección]\n",
    ]);
  });
});

describe("highlightVesketLine", () => {
  const classes = (line: string) => {
    const { container } = render(<pre>{highlightVesketLine(line, 0)}</pre>);
    const parts = [...container.querySelectorAll("span span")].map((span) => [
      span.className,
      span.textContent,
    ]);
    cleanup();
    return parts;
  };

  it.each([
    [
      "=== Docks === #^event:docks",
      [
        ["vesket-hl-header", "=== Docks ==="],
        ["vesket-hl-anchor", " #^event:docks"],
      ],
    ],
    ["= Dialogue : Talk", [["vesket-hl-section", "= Dialogue : Talk"]]],
    [
      "? Where { $gold > 1 } now",
      [
        ["vesket-hl-decision", "? Where "],
        ["vesket-hl-cond", "{ $gold > 1 }"],
        ["vesket-hl-decision", " now"],
      ],
    ],
    ["    * [Climb]", [["vesket-hl-option", "* [Climb]"]]],
    ["-> ^b3", [["vesket-hl-divert", "-> ^b3"]]],
    ["~ gold += 1", [["vesket-hl-consequence", "~ gold += 1"]]],
    ["[Waves hit.]", [["vesket-hl-direction", "[Waves hit.]"]]],
    ["(a note)", [["vesket-hl-note", "(a note)"]]],
    ["# when: x", [["vesket-hl-meta", "# when: x"]]],
    ["Mara (Young Mara): Hello", [["vesket-hl-speaker", "Mara (Young Mara):"]]],
    ["???: Who?", [["vesket-hl-speaker", "???:"]]],
    ["\\Mara: not a speaker", []],
    ["plain words", []],
  ])("%s", (line, expected) => {
    expect(classes(line)).toEqual(expected);
  });

  it("keeps markup in the text as text", () => {
    const { container } = render(
      <pre>
        {highlightVesketLine('Mara: <img src=x onerror="alert(1)">', 0)}
      </pre>,
    );
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toBe(
      'Mara: <img src=x onerror="alert(1)">\n',
    );
  });
});

describe("WorkingCopyEditor", () => {
  const copy = {
    canonRefId: "character:mara",
    sourcePath: "Characters/Mara.md",
    sourceModifiedMs: 1,
    sourceContent: "# Mara\nPilot",
    draftContent: "# Mara\nPilot",
    createdAt: "2026-01-01T00:00:00.000Z",
  };
  const noop = () => {};

  it("offers to create a copy when there is none", () => {
    let created = 0;
    render(
      <WorkingCopyEditor
        copy={undefined}
        sourceChanged={false}
        onCreate={() => (created += 1)}
        onSave={noop}
        onExportProposal={noop}
        onApply={noop}
      />,
    );
    fireEvent.click(
      screen.getByRole("button", { name: "Create working copy" }),
    );
    expect(created).toBe(1);
  });

  it("keeps an unsaved edit when the stored copy changes under it", () => {
    const editor = (draftContent: string) => (
      <WorkingCopyEditor
        copy={{ ...copy, draftContent }}
        sourceChanged={false}
        onCreate={noop}
        onSave={noop}
        onExportProposal={noop}
        onApply={noop}
      />
    );
    const { rerender } = render(editor("# Mara\nPilot"));
    const field = screen.getByLabelText(
      "Working copy text",
    ) as HTMLTextAreaElement;
    fireEvent.change(field, { target: { value: "# Mara\nPilot\nTyped." } });
    rerender(editor("# Mara\nPilot\n"));
    expect(field.value).toBe("# Mara\nPilot\nTyped.");
    expect(screen.getByRole("button", { name: "Save copy" })).toBeTruthy();
  });

  it("saves the edited text and shows its differences", () => {
    const saved: string[] = [];
    render(
      <WorkingCopyEditor
        copy={copy}
        sourceChanged={false}
        onCreate={noop}
        onSave={(text) => saved.push(text)}
        onExportProposal={noop}
        onApply={noop}
      />,
    );
    expect(screen.queryByRole("button", { name: "Save copy" })).toBeNull();
    fireEvent.change(screen.getByLabelText("Working copy text"), {
      target: { value: "# Mara\nCaptain" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Differences" }));
    expect(document.querySelector(".canon-copy-diff")?.textContent).toBe(
      " # Mara\n-Pilot\n+Captain",
    );
    fireEvent.click(screen.getByRole("button", { name: "Save copy" }));
    expect(saved).toEqual(["# Mara\nCaptain"]);
  });

  it("keeps apply disabled while the note changed after the snapshot", () => {
    render(
      <WorkingCopyEditor
        copy={copy}
        sourceChanged
        onCreate={noop}
        onSave={noop}
        onExportProposal={noop}
        onApply={noop}
      />,
    );
    expect(screen.getByText("Source changed")).toBeTruthy();
    const apply = screen.getByRole("button", {
      name: "Apply to Halvenmoor",
    }) as HTMLButtonElement;
    expect(apply.disabled).toBe(true);
    expect(apply.title).toBe("Refresh or merge before applying");
  });
});
