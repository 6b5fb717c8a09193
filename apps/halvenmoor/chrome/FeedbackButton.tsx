// The "Enviar feedback" button of the home screen and the workspace's top bar.
import { MessageSquareText } from "lucide-react";

export function FeedbackButton({ onClick }: { onClick(): void }) {
  return (
    <button
      type="button"
      className="hm-icon-button dock-icon-button"
      title="Enviar feedback"
      aria-label="Enviar feedback"
      onClick={onClick}
    >
      <MessageSquareText size={16} />
    </button>
  );
}
