// Images picked or pasted into a note: stored under a free name in the universe's image folder.
import { useCallback } from "react";
import { uniqueImageAssetPath } from "../../model/noteImages";
import * as storage from "../../storage/vaultStorage";
import { errorText } from "../../../suite/web/ui/update/updateState";
import type { ExplorerOperationsOptions } from "./useExplorerOperations";

export function useExplorerImages(ref: {
  readonly current: ExplorerOperationsOptions;
}) {
  const target = () => ref.current.targetRef.current;
  const index = () => ref.current.indexRef.current;
  const toast = (message: string, kind: "success" | "error") =>
    ref.current.showToast(message, kind);

  const persistImageFile = useCallback(
    async (file: File): Promise<string | null> => {
      const vault = target();
      const vaultIndex = index();
      if (!vault || !vaultIndex) return null;
      try {
        const existing = new Set(
          vaultIndex.files.map((item) => item.relativePath),
        );
        const path = uniqueImageAssetPath(existing, file.name);
        await storage.saveImageFile(vault, path, file);
        await ref.current.reloadVault();
        toast(`Inserted image: ${path}`, "success");
        return path;
      } catch (error) {
        console.error("[persistImageFile] Error:", error);
        toast(errorText(error) || "Could not insert image.", "error");
        return null;
      }
    },
    [],
  );

  /** The picked image stored in the universe, with its file name (without extension) as alternative text. */
  const requestImage = useCallback(async (): Promise<{
    path: string;
    alt: string;
  } | null> => {
    const file = await chooseImageFile();
    if (!file) return null;
    const path = await persistImageFile(file);
    return path ? { path, alt: file.name.replace(/\.[^.]*$/, "") } : null;
  }, [persistImageFile]);

  return { persistImageFile, requestImage };
}

/** The system's file chooser for one image; nothing when it was cancelled (no file 400 ms after focus returns). */
export function chooseImageFile(): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = "image/*";
    input.style.display = "none";
    let settled = false;
    const finish = (file: File | null) => {
      if (settled) return;
      settled = true;
      window.removeEventListener("focus", onFocus);
      input.remove();
      resolve(file);
    };
    const onFocus = () =>
      setTimeout(() => finish(input.files?.[0] ?? null), 400);
    input.addEventListener("change", () => finish(input.files?.[0] ?? null));
    window.addEventListener("focus", onFocus);
    document.body.append(input);
    input.click();
  });
}
