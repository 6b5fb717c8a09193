import { useState } from "react";

export interface OutlineHeading {
  id: string;
  text: string;
  line: number;
  children: readonly OutlineHeading[];
}

interface OutlineGuideProps {
  outline: readonly OutlineHeading[];
  currentHeader?: string | null;
  onNavigate(line: number): void;
  position?: "left" | "right";
}

function flatten(headings: readonly OutlineHeading[], depth = 0): Array<{ heading: OutlineHeading; depth: number }> {
  return headings.flatMap((heading) => [{ heading, depth }, ...flatten(heading.children, depth + 1)]);
}

export function OutlineGuide({ outline, currentHeader, onNavigate, position = "right" }: OutlineGuideProps) {
  const [hovered, setHovered] = useState(false);
  if (outline.length === 0) return null;
  const classes = ["outline-guide-quill", `position-${position}`, hovered ? "hovered" : ""].filter(Boolean).join(" ");
  return (
    <nav className={classes} onMouseEnter={() => setHovered(true)} onMouseLeave={() => setHovered(false)}>
      {flatten(outline).map(({ heading, depth }) => (
        <button
          key={heading.id}
          type="button"
          className={heading.id === currentHeader ? "outline-guide-item outline-item active" : "outline-guide-item outline-item"}
          style={{ paddingLeft: depth * 12 + 8 }}
          title={heading.text}
          onClick={() => onNavigate(heading.line)}
        >
          <span className="outline-item-text">{heading.text}</span>
        </button>
      ))}
    </nav>
  );
}
