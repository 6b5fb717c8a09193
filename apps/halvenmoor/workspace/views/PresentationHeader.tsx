// The note's presentation above its text: cover, portrait, type and name.
import { useImageUrl } from "../../explorer/hooks/useImageUrl";
import type { VaultFile } from "../../../universe/vaultSnapshot";
import type { DocumentPresentation } from "../model/documentPresentation";
import "../../styles/documentPresentation.css";

export function PresentationHeader({
  presentation,
  universe,
}: {
  presentation: DocumentPresentation;
  universe: { readonly rootPath: string; readonly files: readonly VaultFile[] };
}) {
  const { name, typeLabel } = presentation;
  const cover = useImageUrl(universe, presentation.cover);
  const portrait = useImageUrl(universe, presentation.portrait);
  return (
    <header
      className="document-presentation"
      aria-label={`${name} presentation`}
    >
      {cover.url && (
        <img className="document-presentation-cover" src={cover.url} alt="" />
      )}
      <div
        className={
          cover.url
            ? "document-presentation-title has-cover"
            : "document-presentation-title"
        }
      >
        {portrait.url && (
          <img
            className="document-presentation-portrait"
            src={portrait.url}
            alt={`${name} portrait`}
          />
        )}
        <div>
          <p>{typeLabel}</p>
          <h1>{name}</h1>
        </div>
      </div>
    </header>
  );
}
