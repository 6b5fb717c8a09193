// The onboarding guide's six steps, computed from the open universe and the active tab, and its dismissal,
// kept per universe root in the page's storage.
import {
  readStored,
  removeStored,
  writeStored,
  type KeyValueStore,
} from "../../suite/web/ui/pageStorage";

export interface OnboardingStep {
  readonly id: string;
  readonly title: string;
  readonly description: string;
  readonly complete: boolean;
}

export interface OnboardingInput {
  readonly universeOpen: boolean;
  /** Universe-relative folder paths. */
  readonly directories: readonly string[];
  /** Universe-relative Markdown file paths. */
  readonly markdownPaths: readonly string[];
  readonly activePath: string | null;
}

const isHidden = (path: string) => path.startsWith(".") || path.includes("/.");
const depth = (path: string) => {
  let count = 1;
  for (let at = path.indexOf("/"); at >= 0; at = path.indexOf("/", at + 1))
    count += 1;
  return count;
};

/** What the steps need of the universe's folders and notes: a scan of every path, done once per index. */
export interface UniverseShape {
  readonly rootFolder: boolean;
  readonly noteInFolder: boolean;
  readonly nestedFolder: boolean;
  readonly nestedNote: boolean;
}

export function universeShape(
  directories: Iterable<string>,
  markdownPaths: Iterable<string>,
): UniverseShape {
  // Each list is read until both of its questions are answered: in most universes, a few paths.
  let rootFolder = false;
  let nestedFolder = false;
  for (const path of directories) {
    if (isHidden(path)) continue;
    const at = depth(path);
    rootFolder ||= at === 1;
    nestedFolder ||= at >= 2;
    if (rootFolder && nestedFolder) break;
  }
  let noteInFolder = false;
  let nestedNote = false;
  for (const path of markdownPaths) {
    if (isHidden(path)) continue;
    const at = depth(path);
    noteInFolder ||= at >= 2;
    nestedNote ||= at >= 3;
    if (nestedNote) break;
  }
  return { rootFolder, noteInFolder, nestedFolder, nestedNote };
}

export function onboardingSteps(input: OnboardingInput): OnboardingStep[] {
  return stepsForShape(
    universeShape(input.directories, input.markdownPaths),
    input.universeOpen,
    input.activePath,
  );
}

/** The steps from a shape computed before: a change of the active tab costs no scan. */
export function stepsForShape(
  shape: UniverseShape,
  universeOpen: boolean,
  activePath: string | null,
): OnboardingStep[] {
  return [
    {
      id: "open-universe",
      title: "Abrir un universo",
      description: "Selecciona una carpeta para comenzar.",
      complete: universeOpen,
    },
    {
      id: "root-folder",
      title: "Crear una carpeta en la raíz",
      description: "Crea una carpeta desde la pantalla inicial o el Explorer.",
      complete: shape.rootFolder,
    },
    {
      id: "folder-note",
      title: "Crear una nota dentro de la carpeta",
      description: "Selecciona la carpeta y crea una nota allí.",
      complete: shape.noteInFolder,
    },
    {
      id: "nested-folder",
      title: "Crear una carpeta anidada",
      description: "Entra en la carpeta y crea una subcarpeta.",
      complete: shape.nestedFolder,
    },
    {
      id: "nested-note",
      title: "Crear una nota anidada",
      description: "Crea otra nota dentro de la carpeta anidada.",
      complete: shape.nestedNote,
    },
    {
      id: "edit-note",
      title: "Abrir y editar una nota",
      description: "Abre una nota Markdown para empezar a escribir.",
      complete: activePath?.toLowerCase().endsWith(".md") ?? false,
    },
  ];
}

/** The step the guide shows: the first incomplete one; when all are done, the last one as finished. */
export function shownStep(steps: readonly OnboardingStep[]): {
  readonly index: number;
  readonly title: string;
  readonly description: string;
  readonly finished: boolean;
} {
  const index = steps.findIndex((step) => !step.complete);
  if (index >= 0)
    return {
      index,
      title: steps[index]!.title,
      description: steps[index]!.description,
      finished: false,
    };
  return {
    index: steps.length - 1,
    title: "Fundamentos completados",
    description: "Ya conoces la estructura básica de carpetas y notas.",
    finished: true,
  };
}

const onboardingKeyPrefix = "halvenmoor.onboarding.v1";
export const onboardingKey = (root: string) => `${onboardingKeyPrefix}:${root}`;

export function isOnboardingDismissed(
  storage: KeyValueStore | undefined,
  root: string,
): boolean {
  return readStored(storage, onboardingKey(root)) === "dismissed";
}

// A full or blocked storage only means the guide shows again next time.
export function dismissOnboarding(
  storage: KeyValueStore | undefined,
  root: string,
): void {
  writeStored(storage, onboardingKey(root), "dismissed");
}

export function restartOnboarding(
  storage: KeyValueStore | undefined,
  root: string,
): void {
  removeStored(storage, onboardingKey(root));
}
