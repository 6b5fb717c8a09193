// The interaction tutorial's two tables; any other language shows the English one.

export interface InteractionTutorialTexts {
  readonly eyebrow: string;
  readonly title: string;
  readonly description: string;
  readonly steps: readonly {
    readonly title: string;
    readonly detail: string;
  }[];
  readonly dismiss: string;
  readonly close: string;
}

const interactionTutorialTexts: Readonly<
  Record<"en" | "es", InteractionTutorialTexts>
> = {
  en: {
    eyebrow: "Welcome to Brindlewick",
    title: "How you interact with the canvas",
    description:
      "These are the core gestures for navigating narrative spaces and their contents.",
    steps: [
      {
        title: "Single left click",
        detail: "Select a node, entity, or property on the canvas.",
      },
      {
        title: "Hold left click",
        detail:
          "Keep the left button pressed for a moment to open the inspector.",
      },
      {
        title: "Double click",
        detail:
          "Travel inside narrative spaces and canvases to explore their contents.",
      },
    ],
    dismiss: "Got it",
    close: "Close tutorial",
  },
  es: {
    eyebrow: "Te damos la bienvenida a Brindlewick",
    title: "Cómo interactúas con el canvas",
    description:
      "Estos son los gestos básicos para navegar por los espacios narrativos y su contenido.",
    steps: [
      {
        title: "Click izquierdo",
        detail: "Selecciona un nodo, entidad o propiedad en el canvas.",
      },
      {
        title: "Mantener click izquierdo",
        detail:
          "Mantén pulsado el botón izquierdo un momento para abrir el inspector.",
      },
      {
        title: "Doble click",
        detail:
          "Viaja dentro de los espacios narrativos y canvases para explorar su contenido.",
      },
    ],
    dismiss: "Entendido",
    close: "Cerrar tutorial",
  },
};

export function getInteractionTutorialTexts(
  locale: string | null | undefined,
): InteractionTutorialTexts {
  return locale === "es"
    ? interactionTutorialTexts.es
    : interactionTutorialTexts.en;
}
