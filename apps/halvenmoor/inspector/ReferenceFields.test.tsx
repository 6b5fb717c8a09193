// @vitest-environment jsdom
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { entityFromNote } from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { EntityRefListField, ImageField } from "./ReferenceFields";

afterEach(cleanup);

const file = (relativePath: string): VaultFile => ({
  relativePath,
  absolutePath: `/u/${relativePath}`,
  content: "",
  binary: false,
  modifiedMs: 1,
});
const entities = [
  entityFromNote(
    file("people/kela.md"),
    { id: "kela", name: "Kela", type: "character" },
    "",
  ),
  entityFromNote(
    file("people/oren.md"),
    { id: "oren", name: "Oren", type: "character" },
    "",
  ),
  entityFromNote(
    file("places/harbor.md"),
    { id: "harbor", name: "Harbor", type: "location" },
    "",
  ),
];

describe("entity link list field", () => {
  it("picks by keyboard among matching entities not yet listed", async () => {
    const onChange = vi.fn();
    render(
      <EntityRefListField
        label="Allies"
        value={["kela", "ghost"]}
        targetTypes={["character"]}
        readOnly={false}
        entities={entities}
        onChange={onChange}
        onOpenEntity={() => {}}
      />,
    );
    // An unknown id stays visible, marked unresolved.
    expect(screen.getByText("ghost").className).toContain(
      "entity-ref-unresolved",
    );
    fireEvent.click(screen.getByText("Add character"));
    const search = screen.getByPlaceholderText("Search character…");
    await waitFor(() => expect(document.activeElement).toBe(search));
    // Kela is already listed and Harbor is no character: Oren is the only row.
    expect(screen.getAllByRole("option").map((row) => row.textContent)).toEqual(
      ["Orencharacter"],
    );
    fireEvent.change(search, { target: { value: "zzz" } });
    expect(screen.getByText("No matching entities")).toBeTruthy();
    fireEvent.change(search, { target: { value: "ore" } });
    fireEvent.keyDown(search, { key: "ArrowDown" });
    fireEvent.keyDown(search, { key: "Enter" });
    expect(onChange).toHaveBeenCalledWith(["kela", "ghost", "oren"]);
  });

  it("closes on Escape without choosing", async () => {
    const onChange = vi.fn();
    render(
      <EntityRefListField
        label="Allies"
        value={[]}
        readOnly={false}
        entities={entities}
        onChange={onChange}
        onOpenEntity={() => {}}
      />,
    );
    fireEvent.click(screen.getByText("Add entity"));
    fireEvent.keyDown(screen.getByPlaceholderText("Search entities…"), {
      key: "Escape",
    });
    expect(screen.queryByPlaceholderText("Search entities…")).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });
});

describe("image field", () => {
  const universe = {
    rootPath: "/u",
    files: [file("art/kela.png"), file("notes.md")],
  };

  it("offers the upload first and stores the uploaded path", async () => {
    const onChange = vi.fn();
    const onRequestImage = vi.fn(async () => ({
      path: ".orvanel/assets/new.png",
      alt: "new",
    }));
    render(
      <ImageField
        label="Portrait"
        value=""
        readOnly={false}
        universe={universe}
        onChange={onChange}
        onRequestImage={onRequestImage}
      />,
    );
    fireEvent.click(screen.getByText("Pick image"));
    const rows = screen.getAllByRole("option").map((row) => row.textContent);
    expect(rows).toEqual(["Upload from computer", "kela.pngart"]);
    await act(async () =>
      fireEvent.click(screen.getByText("Upload from computer")),
    );
    expect(onRequestImage).toHaveBeenCalledTimes(1);
    expect(onChange).toHaveBeenCalledWith(".orvanel/assets/new.png");
  });

  it("shows a failed upload under the field and keeps the value", async () => {
    const onChange = vi.fn();
    render(
      <ImageField
        label="Portrait"
        value=""
        readOnly={false}
        universe={universe}
        onChange={onChange}
        onRequestImage={async () => {
          throw new Error("");
        }}
      />,
    );
    fireEvent.click(screen.getByText("Pick image"));
    await act(async () =>
      fireEvent.click(screen.getByText("Upload from computer")),
    );
    expect(screen.getByRole("alert").textContent).toBe(
      "Could not upload image.",
    );
    expect(onChange).not.toHaveBeenCalled();
  });
});
