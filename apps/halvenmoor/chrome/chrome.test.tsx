// @vitest-environment jsdom
import {
  cleanup,
  fireEvent,
  render,
  screen,
  within,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NotesHome } from "../workspace/views/NotesHome";
import { BROWSER_ROOT_PREFIX } from "../workspace/model/universeLifecycle";
import { CornerMenu } from "./CornerMenu";
import { EmptyDocuments } from "./EmptyDocuments";
import { homeMetrics } from "./homeModel";
import { NotesFeedbackDialog } from "./NotesFeedbackDialog";

afterEach(cleanup);

function renderHome(overrides: Partial<Parameters<typeof NotesHome>[0]> = {}) {
  const recents = ["/u/Eldmark", `${BROWSER_ROOT_PREFIX}Drafts`, "/u/Gone"];
  const props = {
    dark: false,
    status: "idle" as const,
    errorMessage: null,
    recentUniverse: "/u/Eldmark",
    recentUniverses: recents,
    profiles: {
      "/u/Eldmark": {
        name: "The Eldmark",
        icon: { type: "preset", value: "castle" },
      },
    },
    missing: new Set(["/u/Gone"]),
    openUniverse: null,
    metrics: homeMetrics(recents, null),
    onReturn: vi.fn(),
    onOpen: vi.fn(),
    onCreate: vi.fn(),
    onDemo: vi.fn(),
    onOpenRecent: vi.fn(),
    onRemoveRecent: vi.fn(),
    onFeedback: vi.fn(),
    onToggleTheme: vi.fn(),
    ...overrides,
  };
  render(<NotesHome {...props} />);
  return props;
}

describe("home screen", () => {
  it("lists desktop recents with their names, marks a missing one, and reopens on click", () => {
    const props = renderHome();
    const list = within(
      screen.getByRole("heading", { name: "Recent universes" }).parentElement!,
    );
    const rows = list.getAllByRole("button");
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringContaining("The Eldmark"),
      expect.stringContaining("Gone"),
    ]);
    expect(rows[0].textContent).toContain("/u/Eldmark");
    expect(rows[1].className).toContain("missing");
    expect(rows[1].textContent).toContain("Missing folder");
    expect(rows[1].textContent).not.toContain("/u/Gone");
    expect(screen.getByText("Recent").nextSibling?.textContent).toBe("2");
    fireEvent.click(rows[0]);
    expect(props.onOpenRecent).toHaveBeenCalledWith("/u/Eldmark");
  });

  it("removes a recent universe through its menu, which Escape closes", () => {
    const props = renderHome();
    const row = screen.getByText("The Eldmark").closest("button")!;
    fireEvent.contextMenu(row, { clientX: 40, clientY: 50 });
    fireEvent.keyDown(document, { key: "Escape" });
    expect(
      screen.queryByRole("menuitem", { name: "Remove from Dashboard" }),
    ).toBeNull();
    fireEvent.contextMenu(row, { clientX: 40, clientY: 50 });
    fireEvent.click(
      screen.getByRole("menuitem", { name: "Remove from Dashboard" }),
    );
    expect(props.onRemoveRecent).toHaveBeenCalledWith("/u/Eldmark");
    expect(props.onOpenRecent).not.toHaveBeenCalled();
  });

  it("shows neither Open Recent nor the list when every recent is a browser folder", () => {
    const recents = [`${BROWSER_ROOT_PREFIX}Drafts`];
    renderHome({
      recentUniverse: recents[0],
      recentUniverses: recents,
      metrics: homeMetrics(recents, null),
    });
    expect(screen.queryByRole("button", { name: "Open Recent" })).toBeNull();
    expect(screen.queryByText("Recent universes")).toBeNull();
    expect(screen.getByText("Recent").nextSibling?.textContent).toBe("0");
  });

  it("offers the first steps only without an open universe, and feedback from the top bar", () => {
    const props = renderHome();
    fireEvent.click(screen.getByRole("button", { name: "Crear universo" }));
    expect(props.onCreate).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Enviar feedback" }));
    expect(props.onFeedback).toHaveBeenCalledTimes(1);
    cleanup();
    renderHome({
      openUniverse: { name: "The Eldmark", folder: "Eldmark", profile: null },
    });
    expect(screen.queryByText("Tu universo vive en una carpeta")).toBeNull();
  });
});

describe("corner menu", () => {
  it("opens from its button, closes on Escape, and hands over to feedback", () => {
    const onFeedback = vi.fn();
    render(<CornerMenu onOpenExternal={vi.fn()} onFeedback={onFeedback} />);
    const button = screen.getByRole("button", { name: "Open Orvanel menu" });
    fireEvent.click(button);
    expect(screen.getByRole("menu", { name: "Orvanel menu" })).toBeTruthy();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(button);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(button);
    fireEvent.click(screen.getByRole("menuitem", { name: "Enviar feedback" }));
    expect(onFeedback).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("NotesFeedbackDialog", () => {
  it("frames this application's form and opens the same address in the browser", () => {
    const onOpenExternal = vi.fn();
    render(
      <NotesFeedbackDialog
        screen="home"
        onClose={vi.fn()}
        onOpenExternal={onOpenExternal}
        formBase="https://forms.test"
      />,
    );
    expect(screen.getByText("Ayúdanos a mejorar esta app.")).toBeTruthy();
    const src = screen
      .getByTitle("Formulario para enviar feedback")
      .getAttribute("src")!;
    expect(new URL(src).searchParams.get("app")).toBe("halvenmoor");
    fireEvent.click(screen.getByRole("button", { name: "Abrir en navegador" }));
    expect(onOpenExternal).toHaveBeenCalledWith(src);
  });
});

describe("empty documents", () => {
  const handlers = () => ({
    onSearch: vi.fn(),
    onOpenFolderNote: vi.fn(),
    onCreateFolderNote: vi.fn(),
    onNewNote: vi.fn(),
    onNewFolder: vi.fn(),
    onOpenUniverse: vi.fn(),
  });
  it("edits an existing folder note and creates a missing one", () => {
    const on = handlers();
    render(
      <EmptyDocuments
        universeName="Eldmark"
        state={{
          kind: "folder",
          folderPath: "Places",
          name: "Places",
          note: { path: "Places.md", exists: true },
        }}
        {...on}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Edit folder note" }));
    expect(on.onOpenFolderNote).toHaveBeenCalledWith("Places.md");
    cleanup();
    render(
      <EmptyDocuments
        universeName="Eldmark"
        state={{
          kind: "folder",
          folderPath: "People",
          name: "People",
          note: { path: "People.md", exists: false },
        }}
        {...on}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Create folder note" }));
    expect(on.onCreateFolderNote).toHaveBeenCalledWith("People");
  });
  it("offers the ways to start and a search of the universe", () => {
    const on = handlers();
    render(
      <EmptyDocuments
        universeName="Eldmark"
        state={{ kind: "start" }}
        {...on}
      />,
    );
    expect(screen.getByText("Explore Eldmark")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Open Command Palette"));
    fireEvent.click(screen.getByRole("button", { name: "Search files" }));
    fireEvent.click(screen.getByRole("button", { name: "New folder" }));
    expect(on.onSearch).toHaveBeenCalledTimes(2);
    expect(on.onNewFolder).toHaveBeenCalledTimes(1);
  });
});
