// Writing the universe's name and icon back into `.orvanel/universe.json`, keeping its other keys.
import type { ReaderUniverseProfile } from "./universeProfile";
import { toJsonText } from "../../universe/jsonText";

export function universeProfileText(
  previous: string | undefined,
  name: string,
  icon: ReaderUniverseProfile["icon"],
): string {
  let kept: Record<string, unknown> = {};
  try {
    const stored: unknown = previous === undefined ? {} : JSON.parse(previous);
    if (typeof stored === "object" && stored !== null && !Array.isArray(stored))
      kept = { ...(stored as Record<string, unknown>) };
  } catch {
    // An unreadable profile is replaced by the edited name and icon.
  }
  delete kept.name;
  const trimmed = name.trim();
  const next = {
    ...kept,
    ...(trimmed === "" ? {} : { name: trimmed }),
    ...(icon === undefined ? {} : { icon }),
  };
  return toJsonText(next);
}
