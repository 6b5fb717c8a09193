// Buttons the header and the home share.
import { MessageSquareText, Moon, Sun } from "lucide-react";
import { getTheme } from "../../suite/web/themes/themeRegistry";

export function StoryThemeButton({
  theme,
  onToggle,
}: {
  theme: string;
  onToggle(): void;
}) {
  const current = getTheme(theme);
  return (
    <button
      type="button"
      className="dock-icon-button theme-toggle"
      aria-label="Toggle theme"
      title={`Toggle theme (${current.label})`}
      data-theme-mode={current.mode}
      onClick={onToggle}
    >
      {current.isDark ? (
        <Moon size={16} aria-hidden="true" />
      ) : (
        <Sun size={16} aria-hidden="true" />
      )}
    </button>
  );
}

export function StoryFeedbackButton({ onClick }: { onClick(): void }) {
  return (
    <button
      type="button"
      className="dock-icon-button feedback-button"
      aria-label="Enviar feedback"
      title="Enviar feedback"
      onClick={onClick}
    >
      <MessageSquareText size={16} aria-hidden="true" />
    </button>
  );
}
