// A certificate authority of a test's own and a server certificate for 127.0.0.1 signed by it, made
// with openssl in `folder`: the loopback HTTPS stand-ins of the desktop tests present these, and
// the application is told to trust `ca.crt` in place of the system's store.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export function makeTestAuthority(folder) {
  const run = (...args) => execFileSync("openssl", args, { cwd: folder, stdio: "pipe" });
  run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt", "-days", "1", "-subj", "/CN=Vorne Test CA");
  run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1");
  writeFileSync(join(folder, "san.ext"), "subjectAltName=IP:127.0.0.1\n");
  run("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.crt", "-days", "1", "-extfile", "san.ext");
  return {
    caFile: join(folder, "ca.crt"),
    serverOptions: { key: readFileSync(join(folder, "server.key")), cert: readFileSync(join(folder, "server.crt")) },
  };
}
