import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { parseVesket, type VesketLine } from "../model/vesket/parse";
import {
  buildVesketTree,
  insertVesketLine,
  replaceVesketLine,
  vesketNodeLastLine,
  type InsertableKind,
  type VesketTreeNode,
} from "../model/vesketLineEditing";
import type { VesketApplyAnswer } from "./vesketTypes";

export interface VesketVisualBuilderProps {
  readonly source: string;
  readonly onApply: (
    text: string,
  ) => VesketApplyAnswer | Promise<VesketApplyAnswer>;
}

interface BuilderActions {
  readonly insert: (line: number, indent: number, kind: InsertableKind) => void;
  readonly edit: (line: VesketLine, text: string) => void;
  readonly addOption: (
    decision: VesketTreeNode,
    options: readonly VesketTreeNode[],
  ) => void;
  readonly activeOption: (key: string) => number;
  readonly setActiveOption: (key: string, index: number) => void;
  readonly focusText?: string;
}

const decisionKey = (line: VesketLine) => line.anchor ?? `line:${line.line}`;

/** Edits the vesket text as blocks; every action builds new text and applies it at once. */
export function VesketVisualBuilder({
  source,
  onApply,
}: VesketVisualBuilderProps) {
  const parsed = useMemo(() => parseVesket(source), [source]);
  const [activeOptions, setActiveOptions] = useState<
    Readonly<Record<string, number>>
  >({});
  const [focusText, setFocusText] = useState<string | undefined>(undefined);
  const [notice, setNotice] = useState<string | undefined>(undefined);

  if (parsed.errors.length > 0) {
    return (
      <div className="vesket-visual-builder vesket-visual-blocked">
        <p>El VESKET tiene errores de estructura.</p>
        <p>Corrígelos en Source antes de continuar con el Visual Builder.</p>
      </div>
    );
  }

  const commit = async (text: string) => {
    const answer = await onApply(text);
    setNotice(
      answer.errors.length > 0 ? answer.errors[0].message : answer.warnings[0],
    );
  };
  const actions: BuilderActions = {
    insert: (line, indent, kind) => {
      const inserted = insertVesketLine(source, line, indent, kind);
      setFocusText(inserted.focusText);
      void commit(inserted.source);
    },
    edit: (line, text) => void commit(replaceVesketLine(source, line, text)),
    addOption: (decision, options) => {
      const after =
        options.length > 0
          ? vesketNodeLastLine(options[options.length - 1])
          : decision.line.line;
      const inserted = insertVesketLine(
        source,
        after,
        decision.line.indent,
        "option",
      );
      setActiveOptions((current) => ({
        ...current,
        [decisionKey(decision.line)]: options.length,
      }));
      setFocusText(inserted.focusText);
      void commit(inserted.source);
    },
    activeOption: (key) => activeOptions[key] ?? 0,
    setActiveOption: (key, index) =>
      setActiveOptions((current) => ({ ...current, [key]: index })),
    focusText,
  };

  const heads = parsed.lines.filter(
    (line) =>
      line.kind === "header" ||
      line.kind === "category" ||
      line.kind === "eventCondition",
  );
  const firstLine = heads.length > 0 ? heads[heads.length - 1].line : 0;
  const tree = buildVesketTree(parsed.lines).filter(
    (node) =>
      node.line.kind !== "category" && node.line.kind !== "eventCondition",
  );

  return (
    <div className="vesket-visual-builder">
      <div className="vesket-visual-intro">
        <strong>Contenido narrativo</strong>
        <span>La rama activa se muestra debajo de cada decisión.</span>
      </div>
      <BlockList nodes={tree} line={firstLine} indent={0} actions={actions} />
      {notice ? <p className="vesket-visual-notice">{notice}</p> : null}
    </div>
  );
}

function BlockList({
  nodes,
  line,
  indent,
  actions,
}: {
  nodes: readonly VesketTreeNode[];
  line: number;
  indent: number;
  actions: BuilderActions;
}) {
  const items: ReactNode[] = [
    <InsertControl
      key="insert-first"
      line={line}
      indent={indent}
      actions={actions}
    />,
  ];
  for (let index = 0; index < nodes.length; index += 1) {
    const node = nodes[index];
    const { kind } = node.line;
    if (kind === "decision") {
      const options: VesketTreeNode[] = [];
      while (
        nodes[index + 1]?.line.kind === "option" &&
        nodes[index + 1].line.indent === node.line.indent
      ) {
        options.push(nodes[index + 1]);
        index += 1;
      }
      const last =
        options.length > 0
          ? vesketNodeLastLine(options[options.length - 1])
          : node.line.line;
      items.push(
        <DecisionBlock
          key={`line-${node.line.line}`}
          node={node}
          options={options}
          actions={actions}
        />,
      );
      items.push(
        <InsertControl
          key={`insert-${node.line.line}`}
          line={last}
          indent={node.line.indent}
          actions={actions}
        />,
      );
      continue;
    }
    if (kind === "option") continue;
    const label =
      kind === "dialogue"
        ? "Secuencia de diálogo"
        : kind === "speech"
          ? node.line.speaker
            ? `Diálogo · ${node.line.speaker}`
            : "Diálogo"
          : kind === "direction"
            ? "Dirección"
            : undefined;
    if (label) {
      items.push(
        <div
          key={`line-${node.line.line}`}
          className={
            kind === "dialogue"
              ? "vesket-visual-dialogue"
              : `vesket-visual-block ${kind}`
          }
        >
          <LineField
            label={label}
            line={node.line}
            multiline={kind === "direction"}
            actions={actions}
          />
          {node.children.length > 0 ? (
            <BlockList
              nodes={node.children}
              line={node.line.line}
              indent={node.line.indent + 1}
              actions={actions}
            />
          ) : null}
        </div>,
      );
    }
    items.push(
      <InsertControl
        key={`insert-${node.line.line}`}
        line={vesketNodeLastLine(node)}
        indent={node.line.indent}
        actions={actions}
      />,
    );
  }
  return <div className="vesket-block-list">{items}</div>;
}

function DecisionBlock({
  node,
  options,
  actions,
}: {
  node: VesketTreeNode;
  options: readonly VesketTreeNode[];
  actions: BuilderActions;
}) {
  const key = decisionKey(node.line);
  const active = Math.min(
    Math.max(0, actions.activeOption(key)),
    Math.max(0, options.length - 1),
  );
  const option = options[active];
  const cycle = (step: number) =>
    actions.setActiveOption(
      key,
      (active + step + options.length) % options.length,
    );
  return (
    <div className="vesket-visual-decision">
      <LineField
        label="Decisión"
        line={node.line}
        multiline={false}
        actions={actions}
      />
      <div
        className="vesket-visual-options"
        role="group"
        aria-label="Opciones de la decisión"
      >
        <button
          type="button"
          aria-label="Opción anterior"
          disabled={options.length < 2}
          onClick={() => cycle(-1)}
        >
          ‹
        </button>
        {option ? (
          <LineField
            label={`${active + 1} de ${options.length}`}
            line={option.line}
            multiline={false}
            actions={actions}
          />
        ) : (
          <span className="vesket-visual-empty-option">
            Aún no hay opciones.
          </span>
        )}
        <button
          type="button"
          aria-label="Opción siguiente"
          disabled={options.length < 2}
          onClick={() => cycle(1)}
        >
          ›
        </button>
        <button
          type="button"
          className="vesket-visual-option-add"
          aria-label="Añadir opción"
          onClick={() => actions.addOption(node, options)}
        >
          +
        </button>
      </div>
      {option ? (
        <div className="vesket-visual-branch">
          <span className="vesket-visual-branch-label">
            Rama de esta opción
          </span>
          <BlockList
            nodes={option.children}
            line={vesketNodeLastLine(option)}
            indent={node.line.indent + 1}
            actions={actions}
          />
        </div>
      ) : null}
    </div>
  );
}

function InsertControl({
  line,
  indent,
  actions,
}: {
  line: number;
  indent: number;
  actions: BuilderActions;
}) {
  const [open, setOpen] = useState(false);
  if (!open) {
    return (
      <div className="vesket-visual-insert">
        <button
          type="button"
          className="vesket-visual-add"
          aria-label="Añadir bloque"
          onClick={() => setOpen(true)}
        >
          +
        </button>
      </div>
    );
  }
  const choose = (kind: InsertableKind) => {
    setOpen(false);
    actions.insert(line, indent, kind);
  };
  return (
    <div className="vesket-visual-insert">
      <div
        className="vesket-visual-insert-menu"
        role="group"
        aria-label="Añadir bloque"
      >
        <button type="button" onClick={() => choose("speech")}>
          Diálogo
        </button>
        <button type="button" onClick={() => choose("direction")}>
          Dirección
        </button>
        <button type="button" onClick={() => choose("decision")}>
          Decisión
        </button>
        <button type="button" onClick={() => setOpen(false)}>
          Cancelar
        </button>
      </div>
    </div>
  );
}

function LineField({
  label,
  line,
  multiline,
  actions,
}: {
  label: string;
  line: VesketLine;
  multiline: boolean;
  actions: BuilderActions;
}) {
  const stored = line.text ?? "";
  const [text, setText] = useState(stored);
  const [shownFor, setShownFor] = useState(`${line.line}\u0000${stored}`);
  const field = useRef<HTMLTextAreaElement>(null);
  if (shownFor !== `${line.line}\u0000${stored}`) {
    setShownFor(`${line.line}\u0000${stored}`);
    setText(stored);
  }
  const focusMe =
    actions.focusText !== undefined && actions.focusText === stored;
  useEffect(() => {
    if (focusMe) field.current?.focus();
  }, [focusMe]);
  return (
    <label className="vesket-line-field">
      <span>{label}</span>
      <textarea
        className="vesket-visual-text"
        ref={field}
        rows={multiline ? 2 : 1}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onBlur={() => {
          if (text !== stored) actions.edit(line, text);
        }}
        onKeyDown={(event) => {
          if (!multiline && event.key === "Enter" && !event.shiftKey) {
            event.preventDefault();
            event.currentTarget.blur();
          }
        }}
      />
    </label>
  );
}
