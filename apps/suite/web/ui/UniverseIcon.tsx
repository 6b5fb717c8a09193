import { BookOpen, Castle, Globe, Sparkles } from "lucide-react";

export interface UniverseProfileIcon {
  type: string;
  value: string;
}

export interface UniverseIconProfile {
  name?: string | null;
  icon?: UniverseProfileIcon | null;
}

const presetIcons = {
  globe: Globe,
  castle: Castle,
  sparkles: Sparkles,
} as const;

export function presetIconSize(size: number): number {
  return Math.max(16, Math.round(size * 0.56));
}

export function UniverseIcon({
  profile,
  size = 34,
  className,
}: {
  profile?: UniverseIconProfile | null;
  size?: number;
  /** An application's own class, added to the shared one. */
  className?: string;
}) {
  const icon = profile?.icon;
  const frame = { width: size, height: size };
  const base = className ? `universe-icon ${className}` : "universe-icon";
  if (icon?.type === "image" && icon.value) {
    return (
      <span className={`${base} image`} style={frame}>
        <img src={icon.value} alt="" />
      </span>
    );
  }
  const Preset =
    icon && Object.hasOwn(presetIcons, icon.value)
      ? presetIcons[icon.value as keyof typeof presetIcons]
      : BookOpen;
  return (
    <span className={base} style={frame}>
      <Preset size={presetIconSize(size)} aria-hidden="true" />
    </span>
  );
}
