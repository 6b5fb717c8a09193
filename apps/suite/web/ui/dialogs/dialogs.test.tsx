// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  renderHook,
  screen,
} from "@testing-library/react";
import { useEffect, type ReactNode } from "react";
import { UiLanguageProvider } from "../../i18n/UiLanguageProvider";
import {
  DialogProvider,
  useAppDialogs,
  type AppDialogs,
} from "./DialogProvider";

afterEach(cleanup);

function setup(
  wrap: (node: ReactNode) => ReactNode = (node) => node,
): AppDialogs {
  const holder: { api?: AppDialogs } = {};
  function Grab() {
    const api = useAppDialogs();
    useEffect(() => {
      holder.api = api;
    }, [api]);
    return null;
  }
  render(
    wrap(
      <DialogProvider>
        <Grab />
      </DialogProvider>,
    ),
  );
  return holder.api!;
}

// Whether `promise` has settled once everything already queued (renders, effects, promise
// reactions) has run.
async function hasSettled(promise: Promise<unknown>): Promise<boolean> {
  let settled = false;
  void promise.then(
    () => (settled = true),
    () => (settled = true),
  );
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
  return settled;
}

describe("dialog provider", () => {
  it("confirms with the confirm button, which has focus, and declines with Escape", async () => {
    const dialogs = setup();
    let answer!: Promise<boolean>;
    act(() => {
      answer = dialogs.confirmDialog("Delete the note?", {
        title: "Delete",
        confirmLabel: "Delete",
        destructive: true,
      });
    });
    const dialog = await screen.findByRole("alertdialog");
    expect(dialog.textContent).toContain("Delete the note?");
    const confirmButton = screen.getByRole("button", { name: "Delete" });
    await vi.waitFor(() => expect(document.activeElement).toBe(confirmButton));
    expect(confirmButton.className).toContain("destructive");
    fireEvent.click(confirmButton);
    await expect(answer).resolves.toBe(true);
    expect(screen.queryByRole("alertdialog")).toBeNull();

    act(() => {
      answer = dialogs.confirmDialog("Discard?");
    });
    await screen.findByRole("alertdialog");
    expect(screen.getByRole("heading").textContent).toBe("Confirm");
    fireEvent.keyDown(document, { key: "Escape" });
    await expect(answer).resolves.toBe(false);
  });

  it("declines a confirmation when the overlay is pressed", async () => {
    const dialogs = setup();
    let answer!: Promise<boolean>;
    act(() => {
      answer = dialogs.confirmDialog("Move it?");
    });
    await screen.findByRole("alertdialog");
    fireEvent.mouseDown(document.querySelector(".vorne-dialog-overlay")!);
    await expect(answer).resolves.toBe(false);
  });

  it("closes an alert with its button and uses the language's words", async () => {
    const dialogs = setup((node) => (
      <UiLanguageProvider language="es">{node}</UiLanguageProvider>
    ));
    let closed!: Promise<void>;
    act(() => {
      closed = dialogs.alertDialog("Sin conexión.");
    });
    await screen.findByRole("alertdialog");
    expect(screen.getByRole("heading").textContent).toBe("Aviso");
    expect(await hasSettled(closed)).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Cerrar" }));
    await expect(closed).resolves.toBeUndefined();
  });

  it("answers a prompt with the typed text, an empty text, or null when cancelled", async () => {
    const dialogs = setup();
    let answer!: Promise<string | null>;
    act(() => {
      answer = dialogs.promptDialog(
        "Nombre del universo",
        "Ej: Mi universo",
        "Mi universo",
      );
    });
    const field = (await screen.findByRole("textbox")) as HTMLInputElement;
    expect(field.value).toBe("Mi universo");
    expect(field.placeholder).toBe("Ej: Mi universo");
    await vi.waitFor(() => expect(document.activeElement).toBe(field));
    expect([field.selectionStart, field.selectionEnd]).toEqual([
      0,
      "Mi universo".length,
    ]);
    fireEvent.change(field, { target: { value: "Aldemar" } });
    fireEvent.submit(field.form!);
    await expect(answer).resolves.toBe("Aldemar");

    act(() => {
      answer = dialogs.promptDialog("Name");
    });
    const empty = (await screen.findByRole("textbox")) as HTMLInputElement;
    expect(empty.placeholder).toBe("Enter value");
    fireEvent.click(screen.getByRole("button", { name: "OK" }));
    await expect(answer).resolves.toBe("");

    act(() => {
      answer = dialogs.promptDialog("Name");
    });
    await screen.findByRole("textbox");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await expect(answer).resolves.toBeNull();
  });

  it("gives a new question a dialog of its own, even with the same title", async () => {
    const dialogs = setup();
    let first!: Promise<string | null>;
    let second!: Promise<string | null>;
    act(() => {
      first = dialogs.promptDialog("Name");
    });
    fireEvent.change(await screen.findByRole("textbox"), {
      target: { value: "typed for the first" },
    });
    act(() => {
      second = dialogs.promptDialog("Name");
    });
    await expect(first).resolves.toBeNull();
    const field = (await screen.findByRole("textbox")) as HTMLInputElement;
    expect(field.value).toBe("");
    fireEvent.change(field, { target: { value: "Velmora" } });
    fireEvent.submit(field.form!);
    await expect(second).resolves.toBe("Velmora");
  });

  it("falls back to the page's boxes outside a provider and awaits a promised confirm", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const confirm = vi
      .spyOn(window, "confirm")
      .mockImplementation(() => Promise.resolve(true) as unknown as boolean);
    const { result } = renderHook(() => useAppDialogs());
    expect(warn).toHaveBeenCalledWith(
      "useAppDialogs called outside DialogProvider - using fallback",
    );
    await expect(result.current.confirmDialog("Really?")).resolves.toBe(true);
    expect(confirm).toHaveBeenCalledWith("Really?");
    expect(warn).toHaveBeenCalledWith("confirmDialog (fallback):", "Really?");
    vi.spyOn(window, "prompt").mockReturnValue(null);
    await expect(result.current.promptDialog("Name")).resolves.toBeNull();
    vi.restoreAllMocks();
  });
});
