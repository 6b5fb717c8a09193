// The universe's profile as the notes index loads it: an unreadable file adds its finding.
import {
  readUniverseProfileFile,
  type UniverseProfile,
} from "../../universe/universeProfile";
import { findingFor, type Finding } from "./findings";
import type { VaultFile } from "../../universe/vaultSnapshot";

export type { UniverseProfile };

export function loadUniverseProfile(
  files: readonly VaultFile[],
  findings: Finding[],
): UniverseProfile | undefined {
  const reading = readUniverseProfileFile(files);
  if (reading.invalid) findings.push(findingFor.invalidUniverseProfile());
  return reading.profile;
}
