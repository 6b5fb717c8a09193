// Moving stored property values to new YAML paths: the texts the user confirms, and the run that applies a
// plan and tells how it went.
import {
  scanPropertyMoves,
  type MigrationItem,
  type MigrationPlan,
} from "../model/maintenanceScans";
import type { PropertiesConfig } from "../model/propertiesConfig";
import {
  applyPropertyStructureMigration,
  type MigrationResult,
  type UtilityIo,
} from "./applyUtilities";

type Toast = (
  message: string,
  kind?: "success" | "error" | "warning" | "info",
) => void;
type Confirm = (
  message: string,
  options: { title: string; confirmLabel: string; destructive: boolean },
) => Promise<boolean>;

export const plural = (count: number, word: string) =>
  `${count} ${word}${count === 1 ? "" : "s"}`;

export const movesText = (item: MigrationItem, joiner: string): string =>
  item.moves
    .map((move) => `${move.fromPath.join(".")} → ${move.toPath.join(".")}`)
    .join(joiner);

export function blockedMigrationMessage(plan: MigrationPlan): string {
  const lines = plan.items
    .filter((item) => item.status !== "ready")
    .slice(0, 4)
    .map((item) => `${item.path}: ${item.conflicts.join(" ")}`);
  return `The property cannot be moved safely yet.\n\n${lines.join("\n")}`;
}

export function migrationPreviewMessage(plan: MigrationPlan): string {
  const lines = plan.items
    .slice(0, 8)
    .map((item) => `${item.path}: ${movesText(item, ", ")}`);
  if (plan.items.length > 8) lines.push("…");
  return `This move changes YAML paths in ${plural(plan.items.length, "note")}:\n\n${lines.join("\n")}`;
}

export function migrationToast(
  plan: MigrationPlan,
  result: MigrationResult,
): { readonly message: string; readonly kind: "success" | "warning" } {
  if (result.cleanupNeeded)
    return {
      message:
        "Nested values are canonical; some duplicate legacy keys need cleanup.",
      kind: "warning",
    };
  return {
    message:
      plan.sourceVersion !== "3.0"
        ? "Property structure upgraded to 3.0."
        : "Property paths migrated.",
    kind: "success",
  };
}

// While a migration writes, open notes still hold their old text; views that rewrite a note by themselves
// wait for it to end so that they cannot write that old text back over the migrated file.
let running = 0;
const listeners = new Set<() => void>();
const notify = () => listeners.forEach((listener) => listener());

export function subscribeMigrationRunning(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const isMigrationRunning = (): boolean => running > 0;

export interface MigrationDeps {
  readonly io: UtilityIo;
  readonly saveConfig: (config: PropertiesConfig) => Promise<boolean>;
  /** Reads the universe again, tabs included, opening the given note when it can. */
  readonly reloadVault: (preferredPath?: string | null) => Promise<unknown>;
  readonly showToast: Toast;
}

/** Applies a plan; the vault is read again and the outcome told whenever the upgraded schema was saved. */
export async function runPropertyMigration(
  plan: MigrationPlan,
  deps: MigrationDeps,
): Promise<MigrationResult> {
  running += 1;
  notify();
  try {
    const result = await applyPropertyStructureMigration(plan, {
      ...deps.io,
      saveConfig: deps.saveConfig,
    });
    if (result.configSaved) {
      await deps.reloadVault(plan.items[0]?.path ?? null);
      const toast = migrationToast(plan, result);
      deps.showToast(toast.message, toast.kind);
    } else if (result.errors.length > 0)
      deps.showToast(result.errors.join(" "), "error");
    return result;
  } finally {
    running -= 1;
    notify();
  }
}

/** The inspector moved a property so that its stored values change path: preview, confirm, then migrate. */
export async function requestPropertyPathChange(
  input: {
    readonly current: PropertiesConfig | undefined;
    readonly next: PropertiesConfig;
    readonly dirtyPaths: readonly string[];
    readonly confirm: Confirm;
  },
  deps: MigrationDeps,
): Promise<void> {
  if (!input.current) return;
  // Read afresh: the index may predate the last metadata save, and every write below checks file times.
  const plan = scanPropertyMoves(
    await deps.io.readFiles(),
    input.current,
    input.next,
    input.dirtyPaths,
  );
  if (plan.items.some((item) => item.status !== "ready")) {
    await input.confirm(blockedMigrationMessage(plan), {
      title: "Property migration blocked",
      confirmLabel: "OK",
      destructive: false,
    });
    return;
  }
  if (plan.items.length === 0) {
    await deps.saveConfig(input.next);
    return;
  }
  const confirmed = await input.confirm(migrationPreviewMessage(plan), {
    title: "Preview property migration",
    confirmLabel: "Move property",
    destructive: false,
  });
  if (confirmed) await runPropertyMigration(plan, deps);
}
