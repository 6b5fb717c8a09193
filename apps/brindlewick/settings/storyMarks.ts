// The two "dismissed" marks of the story application's guides: the onboarding checklist, per universe,
// and the interaction tutorial, once for the user. A blocked or full storage never fails: the guide
// simply shows again next time.

export const ONBOARDING_KEY_PREFIX = "brindlewick.onboarding.v1";
export const INTERACTION_TUTORIAL_KEY = "brindlewick.interactionTutorial.v1";
const DISMISSED = "dismissed";

export const onboardingKey = (universePath: string) =>
  `${ONBOARDING_KEY_PREFIX}:${universePath}`;

function isMarked(storage: Storage | undefined, key: string): boolean {
  try {
    return storage?.getItem(key) === DISMISSED;
  } catch {
    return false;
  }
}

function setMark(
  storage: Storage | undefined,
  key: string,
  marked: boolean,
): void {
  try {
    if (marked) storage?.setItem(key, DISMISSED);
    else storage?.removeItem(key);
  } catch {
    // see above
  }
}

export const isOnboardingDismissed = (
  storage: Storage | undefined,
  universePath: string,
) => isMarked(storage, onboardingKey(universePath));
export const dismissOnboarding = (
  storage: Storage | undefined,
  universePath: string,
) => setMark(storage, onboardingKey(universePath), true);
/** The checklist of that universe shows again. */
export const resetOnboarding = (
  storage: Storage | undefined,
  universePath: string,
) => setMark(storage, onboardingKey(universePath), false);

export const isInteractionTutorialDismissed = (storage: Storage | undefined) =>
  isMarked(storage, INTERACTION_TUTORIAL_KEY);
export const dismissInteractionTutorial = (storage: Storage | undefined) =>
  setMark(storage, INTERACTION_TUTORIAL_KEY, true);
