// The hosted feedback form in a frame, with a way out to the browser when the frame cannot show it.
import { ExternalLink, X } from "lucide-react";
import { useEffect, useState } from "react";
import { ModalDialog } from "../../suite/web/ui/dialogs/ModalDialog";
import { buildStoryLinks, storyFeedbackAddress } from "./storyChromeModel";

// A frame reports no error for a page it could not load, so a load that has not finished in this
// time counts as failed.
export const FEEDBACK_FRAME_TIMEOUT_MS = 12000;

export function StoryFeedbackDialog({
  screen,
  onClose,
  onOpenExternal,
  formBase = buildStoryLinks().feedbackForm,
}: {
  screen: string;
  onClose(): void;
  onOpenExternal(url: string): void;
  formBase?: string;
}) {
  // Built once per opening, so the timestamp is the moment it opened.
  const [address] = useState(() =>
    formBase
      ? storyFeedbackAddress(
          formBase,
          screen,
          typeof navigator === "undefined" ? "" : navigator.platform,
          new Date(),
        )
      : null,
  );
  const [loaded, setLoaded] = useState(false);
  const [failed, setFailed] = useState(address === null);

  useEffect(() => {
    if (loaded || address === null) return;
    const timer = window.setTimeout(
      () => setFailed(true),
      FEEDBACK_FRAME_TIMEOUT_MS,
    );
    return () => window.clearTimeout(timer);
  }, [loaded, address]);

  const openInBrowser = (
    <button
      type="button"
      className="feedback-modal-link"
      disabled={address === null}
      onClick={() => address && onOpenExternal(address)}
    >
      Abrir en navegador <ExternalLink size={13} aria-hidden="true" />
    </button>
  );

  return (
    <ModalDialog
      title="Enviar feedback"
      className="feedback-modal story-feedback-modal"
      onDismiss={onClose}
    >
      <p className="feedback-modal-tagline">Ayúdanos a mejorar esta app.</p>
      <button
        type="button"
        className="feedback-modal-close"
        aria-label="Cerrar feedback"
        onClick={onClose}
      >
        <X size={16} aria-hidden="true" />
      </button>
      <div className="feedback-modal-frame" data-address={address ?? ""}>
        {address !== null && !failed && (
          <iframe
            title="Formulario para enviar feedback"
            src={address}
            onLoad={() => setLoaded(true)}
            onError={() => setFailed(true)}
          />
        )}
        {failed && (
          <div className="feedback-modal-error" role="alert">
            <strong>No se pudo cargar el formulario.</strong>
            <p>Comprueba tu conexión o ábrelo en el navegador.</p>
          </div>
        )}
      </div>
      <footer className="feedback-modal-footer">
        <span>El envío es anónimo si no dejas un correo.</span>
        {openInBrowser}
      </footer>
    </ModalDialog>
  );
}
