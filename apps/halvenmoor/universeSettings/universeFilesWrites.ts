// Writes the universe settings make outside the front-matter utilities: the profile file and the root note.
import { isDesktopApp } from "../../suite/web/ui/platform";
import { universeProfilePath } from "../../universe/universeFiles";
import type { PropertiesConfig } from "../model/propertiesConfig";
import { revealPath, type VaultTarget } from "../storage/vaultStorage";
import { buildUniverseNoteContent } from "../model/newNotes";
import type { VaultIndex } from "../model/vaultIndex";
import type { UtilityIo } from "./applyUtilities";
import { universeProfileFileText, type ProfileDraft } from "./profileDraft";

type Toast = (
  message: string,
  kind?: "success" | "error" | "warning" | "info",
) => void;

const messageOf = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

export async function saveUniverseProfile(
  draft: ProfileDraft,
  deps: {
    readonly index: VaultIndex;
    readonly io: UtilityIo;
    readonly refreshVault: () => Promise<void>;
    readonly showToast: Toast;
    readonly browserLanguage: string;
  },
): Promise<boolean> {
  const current = deps.index.files.find(
    (file) => file.relativePath === universeProfilePath,
  );
  try {
    await deps.io.write(
      universeProfilePath,
      universeProfileFileText(draft, deps.browserLanguage),
      current?.modifiedMs ?? null,
    );
  } catch (error) {
    deps.showToast(
      messageOf(error, "Could not save universe profile."),
      "error",
    );
    return false;
  }
  await deps.refreshVault();
  deps.showToast("Universe profile updated.", "success");
  return true;
}

/** The universe folder's own note at the top level; created from the universe-note text when missing. */
export function universeNotePath(rootPath: string): string {
  const name = rootPath.split(/[/\\]/).filter(Boolean).pop() ?? "Universe";
  return `${name}.md`;
}

export async function openUniverseNote(deps: {
  readonly index: VaultIndex;
  readonly io: UtilityIo;
  readonly reloadVault: (preferredPath?: string | null) => Promise<unknown>;
  readonly openPath: (path: string) => void;
  readonly showToast: Toast;
}): Promise<void> {
  const path = universeNotePath(deps.index.rootPath);
  if (!deps.index.files.some((file) => file.relativePath === path)) {
    await deps.io.write(
      path,
      buildUniverseNoteContent(path.replace(/\.md$/, "")),
      null,
    );
  }
  await deps.reloadVault(path);
  deps.openPath(path);
  deps.showToast(`Opened universe note: ${path}`, "info");
}

/** The universe folder shown in the file manager; only the desktop host can. */
export function revealUniverse(
  target: VaultTarget,
  showToast: Toast,
): (() => void) | undefined {
  if (!isDesktopApp() || target.kind !== "desktop") return undefined;
  return () =>
    void revealPath(target, null).catch((error: unknown) =>
      showToast(messageOf(error, "Could not reveal."), "error"),
    );
}

/** A first properties schema; a universe without a profile gets one first, named after its folder. */
export async function initializeUniverseProperties(
  config: PropertiesConfig,
  deps: {
    readonly index: VaultIndex;
    readonly io: UtilityIo;
    readonly displayName: string;
    readonly saveConfig: (config: PropertiesConfig) => Promise<boolean>;
    readonly showToast: Toast;
  },
): Promise<boolean> {
  try {
    if (!deps.index.universeProfile) {
      await deps.io.write(
        universeProfilePath,
        universeProfileFileText(
          { name: deps.displayName, icon: { type: "preset", value: "book" } },
          "en",
        ),
        null,
      );
    }
  } catch (error) {
    console.error("[initializeUniverseProperties] Error:", error);
    deps.showToast(
      messageOf(error, "Could not initialize universe properties."),
      "error",
    );
    return false;
  }
  if (!(await deps.saveConfig(config))) return false;
  deps.showToast("Universe properties initialized.", "success");
  return true;
}
