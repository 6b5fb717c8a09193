/** Where the shown story lives and whether what is shown has reached the disk. */
import type { StoryUniverseProfile } from "../model/storyCanonIndex";

export interface StoryFileState {
  readonly path?: string;
  readonly universePath?: string;
  readonly storyPath?: string;
  readonly dirty: boolean;
  /** Epoch milliseconds of the last successful save. */
  readonly lastSavedAt?: number;
  /** The story file's modification time as last read or written. */
  readonly modifiedMs?: number | null;
  readonly universeProfile?: StoryUniverseProfile;
}
