// The back-end calls of the reader. Each needs the desktop host; in a plain browser they reject.
import type { VaultReadResult } from "../../universe/vaultSnapshot";
import { invoke } from "../../suite/web/hostBridge";
import { openExternalUrl } from "../../suite/web/hostServices";

export interface ReaderWriteResult {
  readonly ok: boolean;
  readonly path: string;
  readonly modifiedMs: number | null;
  readonly message: string | null;
}

export const openVaultDialog = () => invoke<string | null>("open_vault_dialog");

export const readVault = (path: string) =>
  invoke<VaultReadResult>("index_vault", { path });

export const readAssetBase64 = (vaultPath: string, relativePath: string) =>
  invoke<string>("read_file_base64", { vaultPath, relativePath });

export const revealUniverse = (vaultPath: string) =>
  invoke<unknown>("reveal_vault", { vaultPath });

export const saveReaderFile = (
  universePath: string,
  relativePath: string,
  content: string,
) =>
  invoke<ReaderWriteResult>("save_universe_text_file", {
    universePath,
    relativePath,
    content,
  });

/** Writes through `saveReaderFile`; a refusal becomes an error with its message, else the fallback. */
export async function writeReaderFile(
  universePath: string,
  relativePath: string,
  content: string,
  fallback: string,
) {
  const result = await saveReaderFile(universePath, relativePath, content);
  if (!result.ok) throw new Error(result.message || fallback);
  return result;
}

// Only web addresses leave the window; anything else a note could carry stays inside.
export function openExternal(address: string): void {
  if (!/^https?:/i.test(address.trim())) return;
  void openExternalUrl(address).catch((error: unknown) => console.error(error));
}

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : String(error);
}
