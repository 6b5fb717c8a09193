// Buttons the header and the home share.
import { MessageSquareText, Moon, Sun, Workflow } from "lucide-react";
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
      className="icon-button theme-toggle"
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
      className="icon-button feedback-button"
      aria-label="Enviar feedback"
      title="Enviar feedback"
      onClick={onClick}
    >
      <MessageSquareText size={16} aria-hidden="true" />
    </button>
  );
}

// The suite draws the application icons in its shell; until those are shared the story frame draws
// the same mark itself.
export function StoryAppIcon({ size }: { size: number }) {
  return (
    <span
      className="brindlewick-app-icon"
      style={{ width: size, height: size }}
    >
      <Workflow
        size={Math.round(size * 0.56)}
        strokeWidth={1.6}
        aria-hidden="true"
      />
    </span>
  );
}
