// The universe's name and icon, as the reader shows them.
import { readUniverseProfileFile, type UniverseProfile } from "../../universe/universeProfile";
import type { VaultFile } from "../../universe/vaultSnapshot";
export { universeProfilePath } from "../../universe/universeFiles";

export type ReaderUniverseProfile = Pick<UniverseProfile, "name" | "icon">;

export function readUniverseProfile(files: readonly VaultFile[]): ReaderUniverseProfile | undefined {
  const profile = readUniverseProfileFile(files).profile;
  if (profile === undefined) return undefined;
  const { name, icon } = profile;
  return { ...(name === undefined ? {} : { name }), ...(icon === undefined ? {} : { icon }) };
}
