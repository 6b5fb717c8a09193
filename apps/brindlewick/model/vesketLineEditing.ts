/** Line-level helpers for the script editor: rewrite one line, insert a placeholder, see lines as a tree. */
import { escapeVesketText } from "./vesket/escape";
import type { VesketLine, VesketLineKind } from "./vesket/parse";

const INDENT = "    ";

function rows(source: string): string[] {
  return source.replace(/\r\n/g, "\n").split("\n");
}

/** Trailing blank rows go; the text ends with exactly one line feed. */
function joinRows(lines: readonly string[]): string {
  const kept = [...lines];
  while (kept.length > 0 && kept[kept.length - 1].trim() === "") kept.pop();
  return `${kept.join("\n")}\n`;
}

function rebuiltLine(line: VesketLine, text: string): string {
  // A speech line without a speaker still needs the speaker-prefix escape, or "Bob: hi" would gain a speaker.
  const escaped = escapeVesketText(text, { speakerPrefixRule: line.kind === "speech" && line.speaker === undefined });
  let head: string;
  switch (line.kind) {
    case "direction":
      head = `[${escaped}]`;
      break;
    case "decision":
      head = `? ${escaped}`;
      break;
    case "option":
      head = `* [${escaped}]`;
      break;
    case "dialogue":
      head = `= dialogue: ${escaped}`;
      break;
    case "speech": {
      const variant = line.variant !== undefined ? ` (${line.variant})` : "";
      const prefix = line.speaker !== undefined ? `${line.speaker}${variant}: ` : "";
      head = text === "" ? prefix.trimEnd() : `${prefix}${escaped}`;
      break;
    }
    default:
      return "";
  }
  const tail = [line.condText ?? "", line.anchor !== undefined ? `#^${line.anchor}` : ""].filter((part) => part !== "");
  const body = [head, ...tail].filter((part) => part !== "").join(" ");
  return `${INDENT.repeat(line.indent)}${body}`;
}

export function replaceVesketLine(source: string, line: VesketLine, text: string): string {
  const lines = rows(source);
  const index = line.line - 1;
  if (index >= 0 && index < lines.length) lines[index] = rebuiltLine(line, text);
  return joinRows(lines);
}

export type InsertableKind = Extract<VesketLineKind, "speech" | "direction" | "decision" | "option">;

const PLACEHOLDERS: Record<InsertableKind, { line: string; focusText: string }> = {
  speech: { line: "Escribe diálogo", focusText: "Escribe diálogo" },
  direction: { line: "[Escribe una dirección]", focusText: "Escribe una dirección" },
  decision: { line: "? Nueva decisión", focusText: "Nueva decisión" },
  option: { line: "* [Nueva opción]", focusText: "Nueva opción" },
};

export function insertVesketLine(source: string, index: number, depth: number, kind: InsertableKind): { source: string; focusText: string } {
  const lines = rows(source);
  const at = Math.max(0, Math.min(lines.length, index));
  const placeholder = PLACEHOLDERS[kind];
  lines.splice(at, 0, `${INDENT.repeat(Math.max(0, depth))}${placeholder.line}`);
  return { source: joinRows(lines), focusText: placeholder.focusText };
}

export interface VesketTreeNode {
  readonly line: VesketLine;
  readonly children: VesketTreeNode[];
}

/** Every line but the header, each under the nearest earlier line of smaller depth. */
export function buildVesketTree(lines: readonly VesketLine[]): VesketTreeNode[] {
  const roots: VesketTreeNode[] = [];
  const stack: VesketTreeNode[] = [];
  for (const line of lines) {
    if (line.kind === "header") continue;
    const node: VesketTreeNode = { line, children: [] };
    while (stack.length > 0 && stack[stack.length - 1].line.indent >= line.indent) stack.pop();
    (stack.length > 0 ? stack[stack.length - 1].children : roots).push(node);
    stack.push(node);
  }
  return roots;
}

export function vesketNodeLastLine(node: VesketTreeNode): number {
  return node.children.reduce((last, child) => Math.max(last, vesketNodeLastLine(child)), node.line.line);
}
