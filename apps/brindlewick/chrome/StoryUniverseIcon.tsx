// The universe's icon in the story application: its image, else its preset. An image kept inside the
// universe is shown only through the given resolver, which knows where the universe's files are served.
import { UniverseIcon } from "../../suite/web/ui/UniverseIcon";
import type { StoryUniverseProfile } from "../model/storyCanonIndex";

const directAddress = /^(data:|https?:|blob:)/i;

/** The address to show an image icon with; none when a universe path cannot be resolved. */
export function storyIconImageAddress(
  value: string,
  resolveImage: ((path: string) => string | undefined) | undefined,
): string | undefined {
  const trimmed = value.trim();
  if (trimmed === "") return undefined;
  return directAddress.test(trimmed)
    ? trimmed
    : resolveImage?.(trimmed) || undefined;
}

export function StoryUniverseIcon({
  profile,
  size = 28,
  resolveImage,
}: {
  profile?: Pick<StoryUniverseProfile, "name" | "icon"> | null;
  size?: number;
  resolveImage?(path: string): string | undefined;
}) {
  const icon = profile?.icon;
  let shown = icon;
  if (icon?.type === "image") {
    const address = storyIconImageAddress(icon.value, resolveImage);
    shown = address ? { type: "image", value: address } : undefined;
  }
  return (
    <UniverseIcon
      profile={{ name: profile?.name, icon: shown }}
      size={size}
      className="brindlewick-universe-icon"
    />
  );
}
