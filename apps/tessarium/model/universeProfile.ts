// The universe's name and icon from `.orvanel/universe.json`, as the reader shows them.
import type { VaultFile } from "../../halvenmoor/model/vaultSnapshot";

export const universeProfilePath = ".orvanel/universe.json";

export interface ReaderUniverseProfile {
  readonly name?: string;
  readonly icon?: { readonly type: "image" | "preset"; readonly value: string };
}

export function readUniverseProfile(files: readonly VaultFile[]): ReaderUniverseProfile | undefined {
  const file = files.find((candidate) => candidate.relativePath.replace(/\\/g, "/") === universeProfilePath);
  if (!file) return undefined;
  let stored: unknown;
  try {
    stored = JSON.parse(file.content);
  } catch {
    return undefined;
  }
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return undefined;
  const { name, icon } = stored as Record<string, unknown>;
  const profile: { name?: string; icon?: ReaderUniverseProfile["icon"] } = {};
  if (typeof name === "string" && name.trim() !== "") profile.name = name.trim();
  if (typeof icon === "object" && icon !== null) {
    const { type, value } = icon as Record<string, unknown>;
    if (type !== undefined && type !== null && value !== undefined && value !== null) {
      profile.icon = { type: type === "image" ? "image" : "preset", value: String(value) };
    }
  }
  return profile;
}
