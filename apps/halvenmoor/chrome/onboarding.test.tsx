// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  dismissOnboarding,
  isOnboardingDismissed,
  onboardingKey,
  onboardingSteps,
  restartOnboarding,
  shownStep,
} from "./onboarding";
import { OnboardingGuide } from "./OnboardingGuide";

afterEach(cleanup);

const complete = (input: Parameters<typeof onboardingSteps>[0]) =>
  onboardingSteps(input)
    .filter((step) => step.complete)
    .map((step) => step.id);

describe("onboarding steps", () => {
  it.each([
    [
      "nothing open",
      {
        universeOpen: false,
        directories: [],
        markdownPaths: [],
        activePath: null,
      },
      [],
    ],
    [
      "hidden folders and notes do not count",
      {
        universeOpen: true,
        directories: [".orvanel", ".git/x"],
        markdownPaths: [".orvanel/a.md", "x/.draft/b.md"],
        activePath: null,
      },
      ["open-universe"],
    ],
    [
      "a nested note makes every folder step complete",
      {
        universeOpen: true,
        directories: ["a", "a/b"],
        markdownPaths: ["a/b/c.md"],
        activePath: "a/b/C.MD",
      },
      [
        "open-universe",
        "root-folder",
        "folder-note",
        "nested-folder",
        "nested-note",
        "edit-note",
      ],
    ],
    [
      "a note at the root is not a folder note",
      {
        universeOpen: true,
        directories: ["a"],
        markdownPaths: ["top.md"],
        activePath: "top.txt",
      },
      ["open-universe", "root-folder"],
    ],
    [
      "paths are read past hidden and shallow ones, in any order",
      {
        universeOpen: true,
        directories: [".git/x/y", "a/b", "c"],
        markdownPaths: ["top.md", ".x/a/b.md", "a/b.md", "x/.d/e/f.md"],
        activePath: null,
      },
      ["open-universe", "root-folder", "folder-note", "nested-folder"],
    ],
  ])("%s", (_case, input, expected) => {
    expect(complete(input)).toEqual(expected);
  });

  it("shows the first incomplete step even when a later one is done, and the finish when all are", () => {
    const steps = onboardingSteps({
      universeOpen: true,
      directories: ["a"],
      markdownPaths: [],
      activePath: "a.md",
    });
    expect(shownStep(steps)).toMatchObject({
      index: 2,
      title: "Crear una nota dentro de la carpeta",
    });
    const all = steps.map((step) => ({ ...step, complete: true }));
    expect(shownStep(all)).toMatchObject({
      index: 5,
      title: "Fundamentos completados",
      finished: true,
    });
  });

  it("is dismissed and restarted per universe root", () => {
    dismissOnboarding(localStorage, "/u/one");
    expect(localStorage.getItem(onboardingKey("/u/one"))).toBe("dismissed");
    expect(isOnboardingDismissed(localStorage, "/u/one")).toBe(true);
    expect(isOnboardingDismissed(localStorage, "/u/two")).toBe(false);
    restartOnboarding(localStorage, "/u/one");
    expect(isOnboardingDismissed(localStorage, "/u/one")).toBe(false);
  });
});

describe("onboarding guide", () => {
  it("counts the finished steps, closes, and offers a restart once all are done", () => {
    const onDismiss = vi.fn();
    const onRestart = vi.fn();
    const steps = onboardingSteps({
      universeOpen: true,
      directories: ["a"],
      markdownPaths: [],
      activePath: null,
    });
    const view = render(
      <OnboardingGuide
        steps={steps}
        onDismiss={onDismiss}
        onRestart={onRestart}
      />,
    );
    expect(screen.getByText("2 de 6 pasos completados")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Cerrar guía"));
    expect(onDismiss).toHaveBeenCalledOnce();
    view.rerender(
      <OnboardingGuide
        steps={steps.map((step) => ({ ...step, complete: true }))}
        onDismiss={onDismiss}
        onRestart={onRestart}
      />,
    );
    fireEvent.click(screen.getByText("Repetir guía"));
    expect(onRestart).toHaveBeenCalledOnce();
  });
});
