import { BookOpen, Castle, Globe, Sparkles } from "lucide-react";

export interface UniverseProfileIcon {
  type: string;
  value: string;
}

export interface UniverseIconProfile {
  name?: string | null;
  icon?: UniverseProfileIcon | null;
}

const presetIcons = { globe: Globe, castle: Castle, sparkles: Sparkles } as const;

export function presetIconSize(size: number): number {
  return Math.max(16, Math.round(size * 0.56));
}

export function UniverseIcon({ profile, size = 34 }: { profile?: UniverseIconProfile | null; size?: number }) {
  const icon = profile?.icon;
  const frame = { width: size, height: size };
  if (icon?.type === "image" && icon.value) {
    return (
      <span className="universe-icon image" style={frame}>
        <img src={icon.value} alt="" />
      </span>
    );
  }
  const Preset = (icon && Object.hasOwn(presetIcons, icon.value) ? presetIcons[icon.value as keyof typeof presetIcons] : BookOpen);
  return (
    <span className="universe-icon" style={frame}>
      <Preset size={presetIconSize(size)} aria-hidden="true" />
    </span>
  );
}
