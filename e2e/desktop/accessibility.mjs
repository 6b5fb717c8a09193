// Accessibility checks of the real window: axe-core is injected into the page through WebDriver and run
// over a part of it. Tests assert on the violations it returns (none should be left).
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

// Runs axe-core in the page of `session` (an application from `startApp`) over `context`: a CSS
// selector, or {include, exclude} lists of selectors; the whole document when omitted. The page may
// have been reloaded since the last run, so the library is injected whenever it is missing.
// Resolves with the violations, each {id, impact, help, nodes: [{target, html, summary}]}.
export async function runAxe(session, context = "html", options = {}) {
  const { client } = session;
  const present = await client.executeScript(
    "return typeof window.axe?.run === 'function'",
    [],
  );
  if (!present) await client.executeScript(`${axeSource}\n;return true;`, []);
  const answer = await client.executeAsyncScript(
    `const [context, options, done] = arguments;
     window.axe
       .run(context, { ...options, resultTypes: ["violations"] })
       .then(
         (results) =>
           done({
             violations: results.violations.map((rule) => ({
               id: rule.id,
               impact: rule.impact,
               help: rule.help,
               nodes: rule.nodes.map((node) => ({
                 target: node.target.map(String),
                 html: node.html.slice(0, 300),
                 summary: node.failureSummary,
               })),
             })),
           }),
         (error) => done({ failure: String(error) }),
       );`,
    [context, options],
  );
  if (answer.failure)
    throw new Error(`axe-core did not run: ${answer.failure}`);
  return answer.violations;
}

// One readable line per failing element, for assertion messages.
export function describeViolations(violations) {
  return violations
    .flatMap((rule) =>
      rule.nodes.map(
        (node) =>
          `${rule.id} (${rule.impact}) ${node.target.join(" ")}: ${node.summary ?? rule.help}`,
      ),
    )
    .join("\n");
}
