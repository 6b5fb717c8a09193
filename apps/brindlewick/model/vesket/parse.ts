/** Reads a vesket text into typed lines; applying them to the project happens elsewhere. */
import { splitTrailingCondition, unescapeVesketText } from "./escape";

export type VesketLineKind =
  | "header"
  | "category"
  | "eventCondition"
  | "image"
  | "dialogue"
  | "trigger"
  | "decision"
  | "option"
  | "divert"
  | "consequence"
  | "note"
  | "direction"
  | "speech";

export interface DivertTarget {
  readonly type: "caret" | "event-name" | "raw";
  readonly value: string;
}

export interface VesketLine {
  readonly line: number;
  readonly indent: number;
  readonly kind: VesketLineKind;
  readonly anchor?: string;
  readonly text?: string;
  readonly speaker?: string;
  readonly variant?: string;
  readonly condText?: string;
  readonly divertTarget?: DivertTarget;
}

export interface VesketError {
  readonly line: number;
  readonly message: string;
}

export const INDENT_ERROR = "La indentación debe ser múltiplo de 4 espacios.";
export const OPTION_FORM_ERROR = "Una opción debe tener la forma `* [texto visible]`.";
export const DIVERT_TARGET_ERROR = "Un divert `->` necesita un destino.";

export const UNKNOWN_SPEAKER_LABEL = "???";
const SPEAKER_FORBIDDEN_START = new Set([":", "[", "]", "(", ")", "{", "}", "~", "#", "*", "?", "=", "\\"]);

/**
 * " #^id" at the end, or a body that is only "#^id". An escaped "#^" in a text always has its backslash right
 * before it, and escaped texts never end in a blank, so the blank before the anchor always separates it.
 */
function splitAnchor(body: string): { rest: string; anchor?: string } {
  const match = /(^|\s)#\^(\S+)$/.exec(body);
  if (!match) return { rest: body };
  return { rest: body.slice(0, match.index).replace(/\s+$/, ""), anchor: match[2] };
}

function readSpeech(text: string): { speaker?: string; variant?: string; text: string } {
  if (text.startsWith("\\")) return { text: unescapeVesketText(text) };
  const unknown = /^\?\?\?\s*:(?: (.*)|$)/s.exec(text);
  if (unknown) return { speaker: UNKNOWN_SPEAKER_LABEL, text: unescapeVesketText(unknown[1] ?? "") };
  if (text !== "" && !SPEAKER_FORBIDDEN_START.has(text.charAt(0))) {
    const prefix = /^([^:]+?)(?: \(([^():]*)\))?:(?: (.*)|$)/s.exec(text);
    if (prefix) {
      return {
        speaker: prefix[1].trim(),
        ...(prefix[2] !== undefined ? { variant: prefix[2] } : {}),
        text: unescapeVesketText(prefix[3] ?? ""),
      };
    }
  }
  return { text: unescapeVesketText(text) };
}

function readDivertTarget(target: string): DivertTarget {
  if (target.startsWith("^")) return { type: "caret", value: target.slice(1) };
  if (target.length >= 2 && target.startsWith('"') && target.endsWith('"')) {
    try {
      return { type: "event-name", value: JSON.parse(target) as string };
    } catch {
      return { type: "event-name", value: target.slice(1, -1) };
    }
  }
  return { type: "raw", value: target };
}

function withCondition<T extends object>(record: T, condText: string | undefined): T {
  return condText === undefined ? record : { ...record, condText };
}

export function parseVesket(source: string): { lines: VesketLine[]; errors: VesketError[] } {
  const lines: VesketLine[] = [];
  const errors: VesketError[] = [];
  source
    .replace(/\r\n/g, "\n")
    .split("\n")
    .forEach((raw, index) => {
      const line = index + 1;
      if (raw.trim() === "") return;
      const leading = /^[ \t]*/.exec(raw)![0];
      const width = [...leading].reduce((sum, char) => sum + (char === "\t" ? 4 : 1), 0);
      if (width % 4 !== 0) errors.push({ line, message: INDENT_ERROR });
      const indent = Math.floor(width / 4);
      const { rest, anchor } = splitAnchor(raw.slice(leading.length).replace(/\s+$/, ""));
      const base = { line, indent, ...(anchor !== undefined ? { anchor } : {}) };
      const push = (record: Omit<VesketLine, "line" | "indent" | "anchor">) => lines.push({ ...base, ...record });

      const header = /^=== (.*) ===$/.exec(rest);
      if (header) return push({ kind: "header", text: unescapeVesketText(header[1]) });
      const category = /^# category:(.*)$/i.exec(rest);
      if (category) return push({ kind: "category", text: category[1].trim() });
      const when = /^# when:(.*)$/i.exec(rest);
      if (when) return push({ kind: "eventCondition", condText: when[1].trim() });
      const image = /^#img:(.*)$/i.exec(rest);
      if (image) return push({ kind: "image", text: image[1].trim() });
      if (rest.startsWith("= dialogue:")) {
        const { text, condText } = splitTrailingCondition(rest.slice("= dialogue:".length));
        return push(withCondition({ kind: "dialogue" as const, text: unescapeVesketText(text.trim()) }, condText));
      }
      if (rest.startsWith("= trigger:")) {
        return push({ kind: "trigger", text: unescapeVesketText(rest.slice("= trigger:".length).trim()) });
      }
      if (rest.startsWith("? ") || rest === "?") {
        const { text, condText } = splitTrailingCondition(rest.slice(1));
        return push(withCondition({ kind: "decision" as const, text: unescapeVesketText(text.trim()) }, condText));
      }
      if (rest.startsWith("*")) {
        const { text, condText } = splitTrailingCondition(rest);
        const option = /^\* \[(.*)\]$/s.exec(text);
        if (!option) {
          errors.push({ line, message: OPTION_FORM_ERROR });
          return push(withCondition({ kind: "option" as const, text: "" }, condText));
        }
        return push(withCondition({ kind: "option" as const, text: unescapeVesketText(option[1]) }, condText));
      }
      if (rest.startsWith("->")) {
        const { text, condText } = splitTrailingCondition(rest.slice(2));
        const target = text.trim();
        if (target === "") {
          errors.push({ line, message: DIVERT_TARGET_ERROR });
          return push(withCondition({ kind: "divert" as const }, condText));
        }
        return push(withCondition({ kind: "divert" as const, divertTarget: readDivertTarget(target) }, condText));
      }
      if (rest.startsWith("~")) return push({ kind: "consequence", text: rest.slice(1).trim() });
      if (rest.startsWith("(") && rest.endsWith(")") && rest.length >= 2) {
        return push({ kind: "note", text: unescapeVesketText(rest.slice(1, -1)) });
      }
      const { text, condText } = splitTrailingCondition(rest);
      const direction = /^\[(.*)\]$/s.exec(text);
      if (direction) return push(withCondition({ kind: "direction" as const, text: unescapeVesketText(direction[1]) }, condText));
      return push(withCondition({ kind: "speech" as const, ...readSpeech(text) }, condText));
    });
  return { lines, errors };
}
