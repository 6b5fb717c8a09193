// The onboarding guide over the open universe and the steps it shows.
import { useMemo } from "react";
import { stepsForShape, universeShape } from "../../chrome/onboarding";
import { useOnboarding } from "../../chrome/useOnboarding";
import { namesKey, type VaultIndex } from "../../model/vaultIndex";

function* notePaths(files: VaultIndex["markdownFiles"]) {
  for (const file of files) yield file.relativePath;
}

export function useWorkspaceGuide(
  index: VaultIndex | null,
  activePath: string | null,
) {
  const onboarding = useOnboarding(index?.rootPath ?? null);
  // The guide's scan of every folder and note runs once per universe read, not on every tab switch or save.
  const names = index && namesKey(index);
  const guideShape = useMemo(
    () =>
      index && !onboarding.dismissed
        ? universeShape(index.directories, notePaths(index.markdownFiles))
        : null,
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [names, onboarding.dismissed],
  );
  const guideSteps = useMemo(
    () => (guideShape ? stepsForShape(guideShape, true, activePath) : []),
    [guideShape, activePath],
  );
  return { onboarding, guideSteps };
}
