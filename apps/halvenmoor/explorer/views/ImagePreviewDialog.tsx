// A universe image shown in a modal: its file name and path, the image once loaded, or the load's error.
import { useEffect, useRef } from "react";
import { createPortal } from "react-dom";
import { X } from "lucide-react";
import { useUiTexts } from "../../../suite/web/i18n/UiLanguageProvider";
import { fillText } from "../../../suite/web/i18n/fillText";
import { getBaseName } from "../../../universe/notePath";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import { useImageUrl } from "../hooks/useImageUrl";

export interface ImagePreviewDialogProps {
  readonly index: {
    readonly rootPath: string;
    readonly files: readonly VaultFile[];
  };
  readonly path: string;
  readonly onClose: () => void;
}

export function ImagePreviewDialog({
  index,
  path,
  onClose,
}: ImagePreviewDialogProps) {
  const texts = useUiTexts();
  const { url, error, loading } = useImageUrl(index, path);
  const close = useRef<HTMLButtonElement>(null);
  const name = getBaseName(path);
  useEffect(() => {
    close.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return createPortal(
    <div
      className="vorne-dialog-overlay hm-image-preview-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className="vorne-dialog hm-image-preview image-preview-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={fillText(texts.imagePreview, { name })}
      >
        <header className="hm-image-preview-header image-preview-header">
          <div>
            <h2 className="vorne-dialog-title">{name}</h2>
            <p className="hm-image-preview-path">{path}</p>
          </div>
          <button
            ref={close}
            type="button"
            aria-label={texts.closeImagePreview}
            title={texts.closeImagePreview}
            onClick={onClose}
          >
            <X size={16} />
          </button>
        </header>
        <div className="hm-image-preview-body image-preview-body">
          {url ? (
            <img src={url} alt={name} />
          ) : error ? (
            <p className="hm-image-preview-error image-preview-error">
              {error}
            </p>
          ) : loading ? (
            <p className="dock-empty">{texts.loadingImagePreview}</p>
          ) : null}
        </div>
      </div>
    </div>,
    document.body,
  );
}
