// The version-control dialog in the real window, on a temporary universe with a bare remote on
// disk: init, the changed files listed, a commit, push, and a pull that conflicts, resolved through
// the dialog; disk and `git log` are checked, and the home's status button follows.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { answerDialogs, makeHome, openUniverseFromHome, startApp, waitFor } from "./session.mjs";

describe("version-control dialog in the desktop host", () => {
  let app, home, universe, remote, other;
  const git = (cwd, ...args) => execFileSync("git", args, { cwd, encoding: "utf8", env: { ...process.env, HOME: home } }).trim();
  const script = (body, args = []) => app.client.executeScript(body, args);
  const dialogText = () => script("return document.querySelector('.suite-vcs-dialog')?.textContent ?? ''");
  const waitForText = (text) =>
    waitFor(async () => (await dialogText()).includes(text), { timeout: 20000 }).catch(async (error) => {
      throw new Error(`${error.message}: "${text}" not in "${(await dialogText()).slice(0, 400)}"`);
    });
  // Presses a dialog button once it is there and enabled: the dialog keeps its buttons disabled
  // while an operation it started is still being reported.
  const press = async (name) => {
    const find = `const button = [...document.querySelectorAll(".suite-vcs-dialog button")].find((b) => b.textContent.trim() === arguments[0]);`;
    await waitFor(() => script(`${find} return Boolean(button && !button.disabled);`, [name]), { timeout: 20000 });
    await script(`${find} button.click();`, [name]);
  };
  async function type(selector, text) {
    const field = Object.values(await app.client.findElement("css selector", selector))[0];
    await app.client.elementClear(field);
    await app.client.elementSendKeys(field, text);
    await waitFor(async () => (await script("return document.querySelector(arguments[0]).value", [selector])) === text, { timeout: 3000 });
  }
  const homeButton = () => script("return document.querySelector('.suite-home-vcs-status')?.className ?? ''");

  before(async () => {
    home = makeHome();
    writeFileSync(join(home, ".gitconfig"), "[user]\n\tname = Ada Writer\n\temail = ada@example.org\n[init]\n\tdefaultBranch = main\n");
    universe = join(home, "Aldemar");
    mkdirSync(universe);
    writeFileSync(join(universe, "Ada.md"), "---\nid: ada\nname: Ada\n---\nFirst line.\n");
    // Enough files that a squeezed changed-file list would show.
    for (const name of ["Bram", "Cora", "Dell", "Esk", "Fen"]) writeFileSync(join(universe, `${name}.md`), `# ${name}\n`);
    remote = join(home, "remote.git");
    git(home, "init", "--bare", "-q", "-b", "main", remote);
    app = await startApp({ home, extraEnv: answerDialogs(home, { path: universe }) });
    await openUniverseFromHome(app);
  });
  after(async () => {
    await app?.stop();
  });

  it("initializes, lists the changed files, commits and pushes", async () => {
    // The same event the native menu (Ctrl+Shift+G) sends.
    await script(`window.__VORNE_IPC__._emit("suite-menu", "suite:version-control:open")`);
    await waitForText("Not initialized");
    await press("Initialize Git repository");
    await waitFor(async () => (await script("return document.querySelector('.suite-vcs-files')?.textContent ?? ''")).includes("Ada.md"), { timeout: 20000 });
    await app.screenshot("version-control-changes-light");
    // Every row of the list shows, up to the list's own scrolling height.
    const list = await script(
      "const list = document.querySelector('.suite-vcs-files'); const row = list.querySelector('li').getBoundingClientRect().height; return { shown: list.clientHeight, needed: list.scrollHeight, row, rows: list.children.length };",
    );
    assert.ok(list.rows >= 6, `all files listed: ${JSON.stringify(list)}`);
    assert.ok(list.shown >= Math.min(list.needed, 180) - 1 && list.shown > list.row * 3, `the list keeps its height: ${JSON.stringify(list)}`);

    await type(".suite-vcs-field input[placeholder='Describe the changes']", "Add Ada");
    await press("Commit local changes");
    await waitForText("Up to date");
    assert.equal(git(universe, "log", "--format=%s"), "Add Ada");

    await type(".suite-vcs-field input[placeholder$='/account/universe.git']", remote);
    await press("Save remote");
    await waitForText("Branch main · origin");
    assert.equal(JSON.parse(readFileSync(join(universe, ".orvanel/version-control.json"), "utf8")).provider, "git");
    await press("Push");
    await waitFor(() => git(remote, "log", "--format=%s", "main") === "Add Ada", { timeout: 20000 });
  });

  it("pulls a conflicting change and resolves it through the dialog", async () => {
    other = join(home, "other");
    git(home, "clone", "-q", remote, other);
    writeFileSync(join(other, "Ada.md"), "---\nid: ada\nname: Ada\n---\nRemote line.\n");
    git(other, "commit", "-qam", "Remote edit");
    git(other, "push", "-q", "origin", "main");

    writeFileSync(join(universe, "Ada.md"), "---\nid: ada\nname: Ada\n---\nLocal line.\n");
    await script(`document.querySelector(".suite-vcs-status button").click()`);
    await waitForText("Local changes");
    await type(".suite-vcs-field input[placeholder='Describe the changes']", "Local edit");
    await press("Commit local changes");
    await waitFor(() => git(universe, "log", "-1", "--format=%s") === "Local edit", { timeout: 20000 });

    await press("Pull");
    await waitForText("Resolve conflicts");
    await waitForText("Conflicts need attention");
    await app.screenshot("version-control-conflict-light");
    await press("Use local");
    await waitFor(async () => !(await dialogText()).includes("Resolve conflicts"), { timeout: 20000 });
    await type(".suite-vcs-merge-complete input", "Merge remote edit");
    await press("Complete merge");
    await waitFor(() => git(universe, "log", "-1", "--format=%s") === "Merge remote edit", { timeout: 20000 });
    assert.equal(git(universe, "log", "-1", "--format=%p").split(" ").length, 2, "a merge commit with two parents");
    assert.match(readFileSync(join(universe, "Ada.md"), "utf8"), /Local line\./);

    // The home's button follows the dialog's last status.
    const last = await script("return document.querySelector('.suite-vcs-status').classList[1]");
    assert.notEqual(last, "conflicted");
    await script(`document.querySelector("button[aria-label='Close version control']").click()`);
    await script(`document.querySelector("section.suite-app-frame.active :is(button[aria-label='Suite home'], button[aria-label='Home'])").click()`);
    await waitFor(async () => (await homeButton()) === `suite-home-vcs-status ${last}`);
    await app.screenshot("version-control-home-light");
    assert.equal(await script("return getComputedStyle(document.querySelector('.suite-home-vcs-body')).writingMode"), "horizontal-tb");
    await script(`document.querySelector(".suite-home-layer button[aria-label='Switch to dark mode']").click()`);
    await waitFor(async () => (await script("return document.documentElement.dataset.theme")) === "halvenmoor-dark");
    await script(`document.querySelector(".suite-home-vcs-status").click()`);
    await waitForText("Branch main · origin");
    await app.screenshot("version-control-dialog-dark");
  });

  it("says so when this build has no GitHub OAuth application", async () => {
    await press("Connect GitHub");
    await waitFor(async () => (await script("return document.querySelector('.suite-vcs-error')?.textContent ?? ''")) === "GitHub OAuth is not configured for this build.");
    assert.equal(await script("return document.querySelector('.suite-vcs-device')"), null);
  });
});
