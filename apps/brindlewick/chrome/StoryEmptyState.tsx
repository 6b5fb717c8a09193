// What the main area shows before there is a story, or a sequence, to draw.

const emptyStateTexts = {
  story: {
    title: "Create a story to start building your narrative.",
    description: "Open Stories and create your first story to begin.",
  },
  sequence: {
    title: "Create a sequence to define the first part of your story.",
    description:
      "A sequence is the first playable part of a story and will appear on the canvas.",
  },
} as const;

export function StoryEmptyState({
  kind,
  onOpenStories,
}: {
  kind: "story" | "sequence";
  onOpenStories?(): void;
}) {
  const texts = emptyStateTexts[kind];
  return (
    <section
      className="story-creation-empty-state"
      data-onboarding-target={`brindlewick.${kind}-empty-state`}
    >
      <p className="eyebrow">Brindlewick</p>
      <h2>{texts.title}</h2>
      <p>{texts.description}</p>
      {kind === "story" && onOpenStories && (
        <button
          type="button"
          className="vorne-button primary"
          data-onboarding-target="brindlewick.open-stories"
          onClick={onOpenStories}
        >
          Open Stories
        </button>
      )}
    </section>
  );
}
