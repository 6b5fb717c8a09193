import { describe, expect, it } from "vitest";
import {
  addAiAdvisorProvider,
  defaultAiAdvisorSettings,
  editableAiAdvisorSettings,
  providerLinkWarning,
  removeAiAdvisorProvider,
  type AiAdvisorSettings,
} from "./aiAdvisorSettings";

const settings: AiAdvisorSettings = {
  providers: [
    { id: "a", name: "A", url: "https://a.example/", enabled: false },
    { id: "b", name: "B", url: "https://b.example/", enabled: true },
    { id: "c", name: "C", url: "https://c.example/", enabled: true },
  ],
  activeProviderId: "a",
};

describe("advisor provider editing", () => {
  it.each([
    ["https://chat.example/", null],
    [
      "http://127.0.0.1:8080/",
      "HTTP is unencrypted; use HTTPS except for local services.",
    ],
    [
      "ftp://files.example/",
      "Use a valid http(s) link before opening this provider.",
    ],
    ["chat.example", "Use a valid http(s) link before opening this provider."],
  ])("warns under the link %s", (url, warning) => {
    expect(providerLinkWarning(url)).toBe(warning);
  });

  it("hands the active role to the first enabled provider left, else the first left, else none", () => {
    expect(removeAiAdvisorProvider(settings, "a").activeProviderId).toBe("b");
    const onlyDisabled = {
      ...settings,
      providers: [
        settings.providers[0],
        { ...settings.providers[1], enabled: false },
      ],
    };
    expect(
      removeAiAdvisorProvider({ ...onlyDisabled, activeProviderId: "b" }, "b")
        .activeProviderId,
    ).toBe("a");
    expect(
      removeAiAdvisorProvider(
        { providers: [settings.providers[0]], activeProviderId: "a" },
        "a",
      ),
    ).toEqual({
      providers: [],
      activeProviderId: "",
    });
    expect(removeAiAdvisorProvider(settings, "c").activeProviderId).toBe("a");
  });

  it("adds a provider with a trimmed name and a normalised link, active only when none is", () => {
    expect(
      addAiAdvisorProvider(settings, "  ", "https://x.example", 5),
    ).toEqual({ error: "Enter a name and a valid http(s) URL." });
    expect(
      addAiAdvisorProvider(settings, "X", "javascript:alert(1)", 5),
    ).toEqual({ error: "Enter a name and a valid http(s) URL." });
    const added = addAiAdvisorProvider(
      settings,
      " Local ",
      "http://127.0.0.1:9000",
      42,
    );
    expect(added).toEqual({
      settings: {
        providers: [
          ...settings.providers,
          {
            id: "custom-42",
            name: "Local",
            url: "http://127.0.0.1:9000/",
            enabled: true,
          },
        ],
        activeProviderId: "a",
      },
    });
    const none = addAiAdvisorProvider(
      { providers: [], activeProviderId: "" },
      "N",
      "https://n.example/",
      7,
    );
    expect("settings" in none && none.settings.activeProviderId).toBe(
      "custom-7",
    );
  });

  it("keeps a link being typed as it is, and falls back to the defaults only for an unreadable list", () => {
    const typing = {
      providers: [{ id: "a", name: "A", url: "https://half", enabled: true }],
      activeProviderId: "a",
    };
    expect(editableAiAdvisorSettings(typing).providers[0].url).toBe(
      "https://half",
    );
    expect(editableAiAdvisorSettings({ providers: [{ id: 3 }] })).toEqual(
      defaultAiAdvisorSettings(),
    );
    expect(editableAiAdvisorSettings(undefined)).toEqual(
      defaultAiAdvisorSettings(),
    );
  });
});
