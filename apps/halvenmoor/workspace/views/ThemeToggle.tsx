// The light/dark button of the home and the workspace: a sun while the shown theme is dark.
import { Moon, Sun } from "lucide-react";

export function ThemeToggle({
  dark,
  onToggle,
}: {
  dark: boolean;
  onToggle(): void;
}) {
  return (
    <button
      type="button"
      className="hm-icon-button dock-icon-button"
      title="Toggle theme"
      aria-label="Toggle theme"
      onClick={onToggle}
    >
      {dark ? <Sun size={16} /> : <Moon size={16} />}
    </button>
  );
}
