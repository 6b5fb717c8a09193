import { describe, expect, it } from "vitest";
import { defaultSiteConfig, parseSiteConfig, serializeSiteConfig, SiteConfigError, siteConfigPath } from "./siteConfig";

describe("parseSiteConfig", () => {
  it("answers a copy of the default without a file", () => {
    const config = parseSiteConfig(undefined, siteConfigPath);
    expect(config).toEqual({
      specVersion: "0.1",
      theme: { preset: "midnight", accentColor: "#C89B3C" },
      publication: { statuses: ["canon"] },
      narrative: { mode: "scenes-and-relations" },
    });
    expect(config).not.toBe(defaultSiteConfig);
    expect(config.theme).not.toBe(defaultSiteConfig.theme);
  });

  it("merges each section one level deep and keeps keys it does not know", () => {
    const config = parseSiteConfig(
      JSON.stringify({
        specVersion: "0.1",
        site: { title: "Atlas" },
        theme: { preset: "parchment" },
        publication: { statuses: ["canon", "review"], note: "kept" },
        extra: { nested: [1] },
      }),
      siteConfigPath,
    );
    expect(config.site).toEqual({ title: "Atlas" });
    expect(config.theme).toEqual({ preset: "parchment", accentColor: "#C89B3C" });
    expect(config.publication).toEqual({ statuses: ["canon", "review"], note: "kept" });
    expect(config.narrative).toEqual({ mode: "scenes-and-relations" });
    expect(config.extra).toEqual({ nested: [1] });
  });

  it.each([
    ["{ broken", `${siteConfigPath} must be valid JSON: `],
    ["[]", `${siteConfigPath} must set specVersion: "0.1".`],
    ['{"specVersion": "0.2"}', `${siteConfigPath} must set specVersion: "0.1".`],
    ['{"specVersion": 0.1}', `${siteConfigPath} must set specVersion: "0.1".`],
    ['{"specVersion": "0.1", "publication": {"statuses": []}}', `${siteConfigPath} publication.statuses cannot be empty.`],
    ['{"specVersion": "0.1", "narrative": {"mode": "branching"}}', `${siteConfigPath} has an unsupported narrative mode.`],
  ])("stops on %s", (text, message) => {
    let thrown: unknown;
    try {
      parseSiteConfig(text, siteConfigPath);
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toBeInstanceOf(SiteConfigError);
    expect((thrown as Error).message.startsWith(message)).toBe(true);
    if (!message.endsWith(": ")) expect((thrown as Error).message).toBe(message);
  });

  it("writes two-space JSON with a final newline that reads back the same", () => {
    const config = parseSiteConfig('{"specVersion": "0.1", "kept": true}', siteConfigPath);
    const text = serializeSiteConfig(config);
    expect(text).toBe(`${JSON.stringify(config, null, 2)}\n`);
    expect(parseSiteConfig(text, siteConfigPath)).toEqual(config);
  });
});
