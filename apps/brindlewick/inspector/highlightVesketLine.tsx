import type { ReactNode } from "react";
import { vesketLineSegments } from "../model/vesket/highlight";

/** One coloured line built from elements: vesket text comes from shared files and is never read as markup. */
export function highlightVesketLine(line: string, index: number): ReactNode {
  return (
    <span key={index} className="vesket-hl-line">
      {vesketLineSegments(line).map((segment, at) =>
        segment.className ? (
          <span key={at} className={segment.className}>
            {segment.text}
          </span>
        ) : (
          segment.text
        ),
      )}
      {"\n"}
    </span>
  );
}
