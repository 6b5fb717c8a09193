// The Links and Backlinks panels of the selected note; each list folds under its header button.
import {
  ChevronDown,
  ChevronRight,
  FileText,
  Link,
  Unlink,
} from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import type { VaultEntity } from "../../universe/entity";
import type { VaultIndex } from "../model/vaultIndex";
import { backlinksOf, outgoingLinks } from "./linkLists";
import "./linkPanels.css";

function FoldingList({
  label,
  children,
}: {
  label: string;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button
        type="button"
        className="backlinks-header"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
      >
        {open ? (
          <ChevronDown size={14} aria-hidden="true" />
        ) : (
          <ChevronRight size={14} aria-hidden="true" />
        )}
        {label}
      </button>
      {open && <ul className="backlinks-list">{children}</ul>}
    </>
  );
}

function Row(props: {
  name: string;
  badge: string;
  icon: ReactNode;
  context: string;
  title: string;
  missing?: boolean;
  onOpen?(): void;
}) {
  return (
    <li className="backlink-item">
      <button
        type="button"
        className={`backlink-button${props.missing ? " missing-link" : ""}`}
        title={props.title}
        disabled={props.missing}
        onClick={props.onOpen}
      >
        <span className="backlink-header">
          <span className="backlink-icon">{props.icon}</span>
          <span className="backlink-name">{props.name}</span>
          <span className="backlink-type-badge">{props.badge}</span>
        </span>
        <span className="backlink-context" title={props.context}>
          <Link size={11} aria-hidden="true" /> {props.context}
        </span>
      </button>
    </li>
  );
}

export function LinksPanel({
  entity,
  index,
  onOpenEntity,
}: {
  entity: VaultEntity | null;
  index: VaultIndex | null;
  onOpenEntity(path: string): void;
}) {
  const links = useMemo(() => outgoingLinks(entity, index), [entity, index]);
  if (!entity || !index)
    return (
      <p className="backlinks-panel backlinks-empty">
        Open a note to see outgoing links.
      </p>
    );
  if (links.length === 0)
    return (
      <p className="backlinks-panel backlinks-empty">
        No outgoing links from this note.
      </p>
    );
  return (
    <section className="backlinks-panel relationship-panel" aria-label="Links">
      <FoldingList label={`Links (${links.length})`}>
        {links.map((link) => (
          <Row
            key={link.target}
            name={link.name}
            badge={link.badge}
            icon={
              link.missing ? (
                <Unlink size={14} aria-hidden="true" />
              ) : (
                <FileText size={14} aria-hidden="true" />
              )
            }
            context={link.context}
            title={
              link.path !== undefined
                ? `Open ${link.path}`
                : `Missing link: ${link.target}`
            }
            missing={link.missing}
            {...(link.path !== undefined
              ? { onOpen: () => onOpenEntity(link.path!) }
              : {})}
          />
        ))}
      </FoldingList>
    </section>
  );
}

export function BacklinksPanel({
  entity,
  allEntities,
  onOpenEntity,
}: {
  entity: VaultEntity | null;
  allEntities: readonly VaultEntity[];
  onOpenEntity(path: string): void;
}) {
  const backlinks = useMemo(
    () => backlinksOf(entity, allEntities),
    [entity, allEntities],
  );
  if (!entity)
    return (
      <p className="backlinks-panel backlinks-empty">
        Open a note to see backlinks.
      </p>
    );
  if (backlinks.length === 0)
    return (
      <p className="backlinks-panel backlinks-empty">
        No backlinks to this note.
      </p>
    );
  return (
    <section
      className="backlinks-panel relationship-panel"
      aria-label="Backlinks"
    >
      <FoldingList label={`Backlinks (${backlinks.length})`}>
        {backlinks.map(({ entity: linking, context }) => (
          <Row
            key={linking.path}
            name={linking.name}
            badge={linking.type}
            icon={<FileText size={14} aria-hidden="true" />}
            context={context}
            title={`Open ${linking.name}`}
            onOpen={() => onOpenEntity(linking.path)}
          />
        ))}
      </FoldingList>
    </section>
  );
}
