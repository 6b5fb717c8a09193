// Canon change sets proposed by the other applications: listed from the index, applied or dismissed.
import { useCallback, useMemo, useRef } from "react";
import {
  listCanonChangeSets,
  type ListedCanonChangeSet,
} from "../../../universe/canonChangeSet";
import { toJsonText } from "../../../universe/jsonText";
import type { VaultIndex } from "../../model/vaultIndex";
import {
  APPLY_CONFLICT,
  changeSetRecord,
  decideApply,
} from "../model/changeSets";
import { saveVaultFile, type VaultTarget } from "../../storage/vaultStorage";

const errorText = (error: unknown): string | null =>
  error instanceof Error ? error.message : error ? String(error) : null;

interface ChangeSetOptions {
  readonly index: VaultIndex | null;
  readonly indexRef: { readonly current: VaultIndex | null };
  readonly targetRef: { readonly current: VaultTarget | null };
  readonly refreshVault: () => Promise<void>;
  readonly confirm: (message: string) => Promise<boolean>;
  readonly showToast: (
    message: string,
    kind?: "success" | "error" | "warning" | "info",
  ) => void;
}

export function useChangeSets(options: ChangeSetOptions) {
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const changeSets = useMemo(
    () => (options.index ? listCanonChangeSets(options.index.files) : []),
    [options.index],
  );

  const writeChangeSet = useCallback(
    async (set: ListedCanonChangeSet, patch: Record<string, unknown>) => {
      const target = optionsRef.current.targetRef.current;
      if (!target) return;
      const text = toJsonText(changeSetRecord(set, patch, new Date()));
      await saveVaultFile(
        target,
        set.path,
        text,
        set.modifiedMs ?? null,
        "Could not save Canon change set.",
      );
    },
    [],
  );

  const applyChangeSet = useCallback(
    async (set: ListedCanonChangeSet) => {
      const { targetRef, indexRef, confirm, refreshVault, showToast } =
        optionsRef.current;
      const target = targetRef.current;
      const index = indexRef.current;
      if (!target || !index) return;
      if (
        !(await confirm(
          `Apply the proposal from ${set.sourceApp} to ${set.target.path}?`,
        ))
      )
        return;
      try {
        const decision = decideApply(set, index.files);
        if (decision.kind === "conflict") {
          await writeChangeSet(set, { status: "conflicted" });
          await refreshVault();
          showToast(APPLY_CONFLICT, "warning");
          return;
        }
        await saveVaultFile(
          target,
          set.target.path,
          set.proposed.content,
          decision.target.modifiedMs ?? null,
          "Could not apply Canon change.",
        );
        await writeChangeSet(set, {
          status: "applied",
          appliedAt: new Date().toISOString(),
          appliedBy: "halvenmoor",
        });
        await refreshVault();
        showToast("Applied Canon change set.", "success");
      } catch (error) {
        showToast(
          errorText(error) || "Could not apply Canon change set.",
          "error",
        );
      }
    },
    [writeChangeSet],
  );

  const dismissChangeSet = useCallback(
    async (set: ListedCanonChangeSet) => {
      const { refreshVault, showToast } = optionsRef.current;
      try {
        await writeChangeSet(set, { status: "dismissed" });
        await refreshVault();
        showToast("Dismissed Canon change set.", "success");
      } catch (error) {
        showToast(
          errorText(error) || "Could not update Canon change set.",
          "error",
        );
      }
    },
    [writeChangeSet],
  );

  return { changeSets, applyChangeSet, dismissChangeSet };
}
