import { describe, expect, it, vi } from "vitest";
import { createUniverse, openUniverse, revealRecentUniverse, type HomeActionContext } from "./homeActions";

// A desktop bridge answering from a table; a function answer may inspect the arguments or throw.
function context(answers: Record<string, unknown>, promptAnswer: string | null = "Mi universo", desktop = true) {
  const messages: (string | null)[] = [];
  const applied: string[] = [];
  const invoke = vi.fn(async (command: string, args?: Record<string, unknown>) => {
    const answer = answers[command];
    return typeof answer === "function" ? answer(args) : answer;
  });
  const prompt = vi.fn(async () => promptAnswer);
  const reveal = vi.fn(async (path: string) => {
    if (answers.reveal instanceof Error) throw answers.reveal;
    void path;
  });
  const ctx: HomeActionContext = {
    desktop,
    invoke: invoke as HomeActionContext["invoke"],
    prompt,
    reveal,
    setMessage: (message) => messages.push(message),
    applyUniverse: (path) => applied.push(path),
  };
  return { ctx, invoke, prompt, reveal, messages, applied };
}

describe("suite home actions", () => {
  it("opens the chosen folder, and a cancelled picker leaves everything as it was", async () => {
    const chosen = context({ open_vault_dialog: "/home/ada/Aldemar" });
    await openUniverse(chosen.ctx);
    expect(chosen.messages).toEqual(["Opening universe...", null]);
    expect(chosen.applied).toEqual(["/home/ada/Aldemar"]);

    const cancelled = context({ open_vault_dialog: null });
    await openUniverse(cancelled.ctx);
    expect(cancelled.messages).toEqual(["Opening universe...", null]);
    expect(cancelled.applied).toEqual([]);

    const broken = context({ open_vault_dialog: () => Promise.reject("The folder dialog failed.") });
    await openUniverse(broken.ctx);
    expect(broken.messages).toEqual(["Opening universe...", "The folder dialog failed."]);
  });

  it("creates a universe under the chosen parent with the trimmed name", async () => {
    const created = context(
      { open_vault_dialog: "/home/ada", create_universe: (args: Record<string, unknown>) => ({ ok: true, path: `${args.vaultPath}/${args.name}` }) },
      "  Aldemar  ",
    );
    await createUniverse(created.ctx);
    expect(created.prompt).toHaveBeenCalledWith("Nombre del universo", "Ej: Mi universo", "Mi universo");
    expect(created.invoke).toHaveBeenCalledWith("create_universe", { vaultPath: "/home/ada", name: "Aldemar" });
    expect(created.applied).toEqual(["/home/ada/Aldemar"]);
    expect(created.messages).toEqual([]);
  });

  it.each([
    ["no parent chosen", { open_vault_dialog: null }, "Mi universo"],
    ["prompt cancelled", { open_vault_dialog: "/home/ada" }, null],
    ["only spaces", { open_vault_dialog: "/home/ada" }, "   "],
  ])("does nothing when %s", async (_case, answers, name) => {
    const stopped = context(answers, name);
    await createUniverse(stopped.ctx);
    expect(stopped.invoke).not.toHaveBeenCalledWith("create_universe", expect.anything());
    expect(stopped.applied).toEqual([]);
    expect(stopped.messages).toEqual([]);
  });

  it.each([
    [{ ok: false, message: "A folder named Aldemar already exists." }, "A folder named Aldemar already exists."],
    [{ ok: false, message: null }, "Could not create universe."],
  ])("reports the refusal %j on the home", async (reply, message) => {
    const refused = context({ open_vault_dialog: "/home/ada", create_universe: reply });
    await createUniverse(refused.ctx);
    expect(refused.messages).toEqual([message]);
    expect(refused.applied).toEqual([]);
  });

  it("reveals a recent folder in the desktop host and says why not in a browser", async () => {
    const desktop = context({});
    await revealRecentUniverse(desktop.ctx, "/home/ada/Aldemar");
    expect(desktop.reveal).toHaveBeenCalledWith("/home/ada/Aldemar");
    expect(desktop.messages).toEqual([null]);

    const failing = context({ reveal: new Error("No file manager answered.") });
    await revealRecentUniverse(failing.ctx, "/home/ada/Aldemar");
    expect(failing.messages).toEqual(["No file manager answered."]);

    const browser = context({}, "x", false);
    await revealRecentUniverse(browser.ctx, "/home/ada/Aldemar");
    await openUniverse(browser.ctx);
    await createUniverse(browser.ctx);
    expect(browser.reveal).not.toHaveBeenCalled();
    expect(browser.invoke).not.toHaveBeenCalled();
    expect(browser.messages).toEqual([
      "Finder / Explorer is only available in the desktop app.",
      "Opening a universe folder is only available in the desktop app.",
      "Creating a universe folder is only available in the desktop app.",
    ]);
  });
});
