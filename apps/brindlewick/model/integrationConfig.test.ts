import { describe, expect, it } from "vitest";
import {
  DEFAULT_INTEGRATION_CONFIG,
  hasIntegrationRole,
  mergeIntegrationConfig,
  normalizeIntegrationConfig,
  parseIntegrationConfig,
  stringifyIntegrationConfig,
} from "./integrationConfig";
import { normalizeProject } from "./normalizeProject";

describe("integration configuration", () => {
  it("drops mappings without id or class and keeps only text list elements", () => {
    const config = normalizeIntegrationConfig({
      mappings: [
        { id: "a", halvenmoorTypes: ["x", 1], classId: "class:A", roles: "speaker", states: ["s", false] },
        { id: "b", halvenmoorTypes: ["y"] },
        "junk",
      ],
    });
    expect(config).toEqual({ specVersion: "0.1", mappings: [{ id: "a", halvenmoorTypes: ["x"], classId: "class:A", roles: [], states: ["s"] }] });
    expect(normalizeIntegrationConfig("nope")).toBe(DEFAULT_INTEGRATION_CONFIG);
  });

  it("merges an override by id, new ids last", () => {
    const merged = mergeIntegrationConfig(undefined, {
      mappings: [
        { id: "halvenmoor:item", halvenmoorTypes: ["item", "relic"], classId: "class:RuntimeItem", roles: ["inventory"] },
        { id: "custom", halvenmoorTypes: ["faction"], classId: "class:QuestFlag", roles: ["state"] },
      ],
    });
    expect(merged.mappings.map((mapping) => mapping.id)).toEqual([
      "halvenmoor:character",
      "halvenmoor:knowledge",
      "halvenmoor:item",
      "halvenmoor:location",
      "custom",
    ]);
    expect(merged.mappings[2].halvenmoorTypes).toEqual(["item", "relic"]);
  });

  it("reads back what it writes as YAML and lets YAML errors through", () => {
    const text = stringifyIntegrationConfig(DEFAULT_INTEGRATION_CONFIG);
    expect(text).toContain("specVersion: \"0.1\"");
    expect(parseIntegrationConfig(text)).toEqual(DEFAULT_INTEGRATION_CONFIG);
    expect(() => parseIntegrationConfig("mappings: [")).toThrow();
  });

  it("answers roles through the merged configuration", () => {
    const project = normalizeProject({
      integrationConfigOverride: { mappings: [{ id: "x", halvenmoorTypes: ["ship"], classId: "class:SceneSetting", roles: ["scene"] }] },
    });
    expect(hasIntegrationRole(project, { id: "c", kind: "character" }, "speaker")).toBe(true);
    expect(hasIntegrationRole(project, { id: "s", kind: "ship" }, "scene")).toBe(true);
    expect(hasIntegrationRole(project, { id: "s", kind: "ship" }, "speaker")).toBe(false);
  });
});
