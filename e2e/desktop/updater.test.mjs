// The updater end to end: a loopback HTTPS release server with a test certificate authority, a
// minisign key pair made here, and a temporary copy of the executable that the update replaces.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash, generateKeyPairSync, randomBytes, sign } from "node:crypto";
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:https";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const work = mkdtempSync(join(tmpdir(), "vorne-updater-e2e-"));
const installed = join(work, "bin", "orvanel-vorne");
const original = resolve(import.meta.dirname, "../..", process.env.BUILD_DIR ?? "build", "orvanel-vorne");
// The session helpers start the executable found in BUILD_DIR: point it at our copy.
process.env.BUILD_DIR = join(work, "bin");
const { startApp, waitFor } = await import("./session.mjs");
const { makeTestAuthority } = await import("./testAuthority.mjs");

// A minisign key pair: the Base64 public key file as the build holds it, and a signer of files.
function minisignKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const keyId = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const keyFile = `untrusted comment: minisign public key\n${Buffer.concat([Buffer.from("Ed"), keyId, raw]).toString("base64")}\n`;
  return {
    pubkey: Buffer.from(keyFile).toString("base64"),
    // The trusted comment names the version the package was signed for, as releases are signed.
    signatureFor(data, version) {
      const signature = sign(null, createHash("blake2b512").update(data).digest(), privateKey);
      const trusted = `timestamp:1700000000\tfile:orvanel-vorne\tversion:${version}`;
      const global = sign(null, Buffer.concat([signature, Buffer.from(trusted)]), privateKey);
      const file =
        "untrusted comment: signature from minisign secret key\n" +
        `${Buffer.concat([Buffer.from("ED"), keyId, signature]).toString("base64")}\n` +
        `trusted comment: ${trusted}\n${global.toString("base64")}\n`;
      return Buffer.from(file).toString("base64");
    },
  };
}

// Processes started from our copy of the executable, with what their executable link names.
function runningCopies() {
  const found = [];
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const exe = readlinkSync(`/proc/${pid}/exe`);
      if (exe.startsWith(installed)) found.push({ pid: Number(pid), exe });
    } catch {
      // gone or not ours to read
    }
  }
  return found;
}

describe("updater against a loopback HTTPS release server", () => {
  const arch = execFileSync("uname", ["-m"], { encoding: "utf8" }).trim();
  const trusted = minisignKey();
  const stranger = minisignKey();
  let server, base, release, app, binary, goodPackage, authority;

  before(async () => {
    mkdirSync(join(work, "bin"));
    copyFileSync(original, installed);
    chmodSync(installed, 0o755);
    binary = readFileSync(installed);
    // A working program that differs from the running one: trailing bytes after the ELF image.
    goodPackage = Buffer.concat([binary, Buffer.from(`\nvorne-test-release ${randomBytes(8).toString("hex")}\n`)]);
    authority = makeTestAuthority(work);
    release = { version: "9.9.9", body: goodPackage, signature: trusted.signatureFor(goodPackage, "9.9.9") };
    server = createServer(authority.serverOptions, (request, response) => {
      if (request.url === `/orvanel-vorne/linux/${arch}/0.2.0`) {
        response.setHeader("content-type", "application/json");
        response.end(
          JSON.stringify({
            version: release.version,
            notes: "Test release.",
            pub_date: "2024-05-01T00:00:00Z",
            platforms: { [`linux-${arch}`]: { url: `${base}/package`, signature: release.signature } },
          }),
        );
      } else if (request.url === "/package") {
        response.setHeader("content-length", release.body.length);
        response.end(release.body);
      } else {
        response.statusCode = 404;
        response.end();
      }
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    base = `https://127.0.0.1:${server.address().port}`;
  });

  after(async () => {
    await app?.stop();
    for (const { pid } of runningCopies()) process.kill(pid, "SIGTERM");
    await new Promise((done) => server?.close(done));
    rmSync(work, { recursive: true, force: true });
  });

  async function launch({ endpoint = `${base}/orvanel-vorne/{{target}}/{{arch}}/{{current_version}}`, pubkey = trusted.pubkey } = {}) {
    await app?.stop();
    app = await startApp({
      extraEnv: { VORNE_UPDATE_ENDPOINT: endpoint, VORNE_UPDATE_PUBKEY: pubkey, VORNE_UPDATE_CA_FILE: authority.caFile },
    });
  }
  const pageText = () => app.client.executeScript("return document.body.textContent", []);
  const waitForText = (text) => waitFor(async () => (await pageText()).includes(text), { timeout: 60000 });
  const updateNow = () =>
    app.client.executeScript(
      `[...document.querySelectorAll(".suite-update-popup button")].find((b) => b.textContent.trim() === "Update now").click()`,
      [],
    );

  it("answers up to date when the server's release is older", async () => {
    release = { ...release, version: "0.1.0" };
    await launch();
    await waitForText("Orvanel Vorne is up to date.");
    release = { ...release, version: "9.9.9" };
  });

  it("refuses a plain HTTP endpoint", async () => {
    await launch({ endpoint: `http://127.0.0.1:${server.address().port}/orvanel-vorne/{{target}}/{{arch}}/{{current_version}}` });
    await waitForText("The update endpoint must use HTTPS: http://127.0.0.1:");
  });

  it("installs nothing when the release was signed by another key", async () => {
    await launch({ pubkey: stranger.pubkey });
    await waitForText("Version 9.9.9 is available");
    await updateNow();
    await waitForText("The update was signed with a different key than this build trusts.");
    assert.ok(readFileSync(installed).equals(binary), "the executable is byte-identical");
  });

  it("refuses a tampered package, then installs the signed one and relaunches it", async () => {
    await launch();
    await waitForText("Version 9.9.9 is available");
    const [started] = runningCopies();
    assert.equal(started.exe, installed);
    release = { ...release, body: Buffer.concat([goodPackage.subarray(0, -2), Buffer.from("!\n")]) };
    await updateNow();
    await waitForText("The update's signature does not match its contents.");
    assert.ok(readFileSync(installed).equals(binary), "the executable is byte-identical");
    await app.screenshot("update-refused");

    // The menu's "Check for Updates" checks and installs at once (the same event the native menu sends).
    release = { ...release, body: goodPackage };
    await app.client.executeScript(`window.__VORNE_IPC__._emit("suite-menu", "suite:update:check")`, []);
    // The same process re-executes the file now on disk: its executable link names the path,
    // not the replaced file (which would read "(deleted)").
    await waitFor(() => readFileSync(installed).equals(goodPackage), { timeout: 90000 });
    await waitFor(() => runningCopies().some(({ pid, exe }) => pid === started.pid && exe === installed), { timeout: 90000 });
    assert.equal(statSync(installed).mode & 0o777, 0o755);
  });
});
