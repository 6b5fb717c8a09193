import { FloatingFocusManager, useFloating } from "@floating-ui/react";
import { ExternalLink, MessageSquareText, X } from "lucide-react";
import { useEffect, useState } from "react";
import {
  SUITE_HOST_APP,
  feedbackFormAddress,
  feedbackFormBase,
} from "./feedbackAddress";
import { useEscapeKey } from "../useEscapeKey";

// A frame gives no reliable error event for a failed load, so a load that has not finished in
// this time counts as failed.
export const FEEDBACK_LOAD_TIMEOUT_MS = 12000;

export interface FeedbackDialogProps {
  appId?: string;
  screen: string;
  version: string;
  onClose(): void;
  onOpenExternal(url: string): void;
  formBase?: string;
  /** An application's own form address and line, in place of the suite's. */
  address?: string | null;
  tagline?: string;
}

export function FeedbackDialog({
  appId = "suite",
  screen,
  version,
  onClose,
  onOpenExternal,
  formBase = feedbackFormBase(),
  address: ownAddress,
  tagline = "Ayúdanos a mejorar la Suite.",
}: FeedbackDialogProps) {
  // Built once per dialog, so the timestamp is the moment it opened.
  const [address] = useState(() =>
    ownAddress !== undefined
      ? ownAddress
      : formBase
        ? feedbackFormAddress(formBase, {
            appId,
            hostApp: SUITE_HOST_APP,
            version: window.__ORVANEL_VORNE_VERSION__ || version,
            screen,
            platform: navigator.platform,
            now: new Date(),
          })
        : null,
  );
  // Modal: focus moves in when it opens, Tab stays inside, and focus returns to what opened it.
  const { refs, context } = useFloating({ open: true });
  const [loaded, setLoaded] = useState(false);
  const [failed, setFailed] = useState(address === null);

  useEscapeKey(onClose);

  useEffect(() => {
    if (loaded || address === null) return;
    const timer = window.setTimeout(
      () => setFailed(true),
      FEEDBACK_LOAD_TIMEOUT_MS,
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
    <div
      className="feedback-modal-backdrop"
      onPointerDown={(event) =>
        event.target === event.currentTarget && onClose()
      }
    >
      <FloatingFocusManager context={context} initialFocus={0}>
        <div
          ref={refs.setFloating}
          className="feedback-modal"
          role="dialog"
          aria-modal="true"
          aria-labelledby="feedback-modal-title"
          data-address={address ?? ""}
        >
          <header className="feedback-modal-header">
            <span className="feedback-modal-icon">
              <MessageSquareText size={18} aria-hidden="true" />
            </span>
            <div>
              <h2 id="feedback-modal-title">Enviar feedback</h2>
              <p>{tagline}</p>
            </div>
            <button
              type="button"
              className="feedback-modal-close"
              aria-label="Cerrar feedback"
              onClick={onClose}
            >
              <X size={16} aria-hidden="true" />
            </button>
          </header>
          <div className="feedback-modal-frame">
            {address !== null && !failed && (
              <iframe
                title="Formulario para enviar feedback"
                src={address}
                onLoad={() => setLoaded(true)}
              />
            )}
            {failed && (
              <div className="feedback-modal-error" role="alert">
                <strong>No se pudo cargar el formulario.</strong>
                <p>Comprueba tu conexión o ábrelo en el navegador.</p>
                {openInBrowser}
              </div>
            )}
          </div>
          <footer className="feedback-modal-footer">
            <span>El envío es anónimo si no dejas un correo.</span>
            {openInBrowser}
          </footer>
        </div>
      </FloatingFocusManager>
    </div>
  );
}
