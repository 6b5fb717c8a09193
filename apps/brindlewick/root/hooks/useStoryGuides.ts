// The onboarding checklist of the open universe and the interaction tutorial.
import { useCallback, useEffect, useState } from "react";
import type { StoryOnboardingStep } from "../../chrome/StoryOnboardingGuide";
import { findSequence, getActiveSequenceId } from "../../model/lookups";
import type { StoryProject } from "../../model/project";
import {
  dismissInteractionTutorial,
  dismissOnboarding,
  isInteractionTutorialDismissed,
  isOnboardingDismissed,
  resetOnboarding,
} from "../../settings/storyMarks";
import type { StoryWorkspace } from "../../storage/storyWorkspace";
import type { WorkspaceLayout } from "../workspaceLayout";
import { pageStorage } from "./useStorySettings";

export function onboardingSteps(
  layout: WorkspaceLayout,
  project: StoryProject,
  workspace: StoryWorkspace | undefined,
): StoryOnboardingStep[] {
  const hasSequence =
    findSequence(project, getActiveSequenceId(project)) !== undefined;
  return [
    {
      id: "open-stories",
      title: "Abrir Stories",
      description: "Abre el panel Stories desde el rail o View.",
      complete:
        layout.panelVisibility.outline && !layout.panelCollapsed.outline,
    },
    {
      id: "create-story",
      title: "Crear una historia",
      description: "Una Story reúne las secuencias de tu narrativa.",
      complete: workspace?.activeStory !== undefined,
    },
    {
      id: "create-sequence",
      title: "Crear una secuencia",
      description: "Una Sequence define la primera parte de la historia.",
      complete: hasSequence,
    },
    {
      id: "reach-canvas",
      title: "Llegar al canvas",
      description:
        "El canvas aparece cuando existe una secuencia seleccionada.",
      complete: hasSequence,
    },
  ];
}

export function useStoryGuides(universePath: string | undefined) {
  const [onboardingDismissed, setOnboardingDismissed] = useState(true);
  const [tutorialOpen, setTutorialOpen] = useState(
    () => !isInteractionTutorialDismissed(pageStorage()),
  );
  useEffect(() => {
    setOnboardingDismissed(
      universePath ? isOnboardingDismissed(pageStorage(), universePath) : true,
    );
  }, [universePath]);
  return {
    onboardingDismissed,
    tutorialOpen,
    steps: onboardingSteps,
    dismissOnboarding: useCallback(() => {
      if (universePath) dismissOnboarding(pageStorage(), universePath);
      setOnboardingDismissed(true);
    }, [universePath]),
    restartOnboarding: useCallback(() => {
      if (universePath) resetOnboarding(pageStorage(), universePath);
      setOnboardingDismissed(false);
    }, [universePath]),
    dismissTutorial: useCallback(() => {
      dismissInteractionTutorial(pageStorage());
      setTutorialOpen(false);
    }, []),
  };
}
