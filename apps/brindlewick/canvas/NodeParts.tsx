/** Small pieces nodes share: authoring-count badges, the WHEN/THEN logic bands and their tokens. */
import { memo } from "react";
import type {
  InfoBadge,
  LogicItemView,
} from "../model/canvas/canvasGraphTypes";

const BADGE_LABELS: Readonly<Record<InfoBadge["kind"], string>> = {
  decisions: "Decisions",
  outcomes: "Outcomes",
  dialogues: "Dialogues",
  characters: "Characters",
  words: "Words",
};

export const AuthoringCountBadges = memo(function AuthoringCountBadges({
  badges,
}: {
  badges: readonly InfoBadge[];
}) {
  if (badges.length === 0) return null;
  return (
    <div className="node-info-badges" aria-label="Authoring counts">
      {badges.map((badge) => (
        <span
          key={badge.kind}
          className={`node-info-badge ${badge.kind}`}
          title={`${BADGE_LABELS[badge.kind]}: ${badge.count}`}
        >
          <b>{badge.count}</b>
        </span>
      ))}
    </div>
  );
});

export interface LogicTokenItem extends LogicItemView {
  readonly subjectLabel?: string;
  readonly fieldLabel?: string;
  readonly operatorLabel?: string;
  readonly valueLabel?: string;
  readonly color?: string;
}

const warningTitle = (count: number) =>
  `${count} capability ${count === 1 ? "warning" : "warnings"}`;

export function LogicToken({ item }: { item: LogicTokenItem }) {
  const warning = item.status !== "enabled";
  return (
    <span
      className={`logic-presentation-token${warning ? " warning" : ""}`}
      title={warning ? `${item.text} · capability ${item.status}` : item.text}
      style={{ ["--logic-subject-color" as string]: item.color }}
    >
      <span className="logic-token-dot" />
      {item.subjectLabel || item.fieldLabel ? (
        <>
          {item.subjectLabel} <b>{item.fieldLabel}</b> {item.operatorLabel}{" "}
          {item.valueLabel}
        </>
      ) : (
        item.text
      )}
      {warning && (
        <span role="img" aria-label={`Capability ${item.status}`}>
          ⚠
        </span>
      )}
    </span>
  );
}

export interface LogicBandsProps {
  readonly when: string;
  readonly then: string;
  readonly whenItems: readonly LogicTokenItem[];
  readonly thenItems: readonly LogicTokenItem[];
  readonly expanded: boolean;
  readonly warningCount: number;
  readonly onOpenWhen: () => void;
  readonly onOpenThen: () => void;
}

function Band({
  part,
  summary,
  items,
  onOpen,
}: {
  part: "when" | "then";
  summary: string;
  items: readonly LogicTokenItem[];
  onOpen: () => void;
}) {
  return (
    <button
      type="button"
      className={`node-logic-band ${part} nodrag nopan`}
      onPointerDown={(event) => event.stopPropagation()}
      onClick={(event) => {
        event.stopPropagation();
        onOpen();
      }}
    >
      <span className="node-logic-band-label">
        {part === "when" ? "WHEN" : "THEN"}
      </span>
      {items.length > 0 ? (
        items.map((item, index) => <LogicToken key={index} item={item} />)
      ) : (
        <span>{summary}</span>
      )}
    </button>
  );
}

export function LogicBands(props: LogicBandsProps) {
  return (
    <div className={`node-logic-bands${props.expanded ? " expanded" : ""}`}>
      <Band
        part="when"
        summary={props.when}
        items={props.whenItems}
        onOpen={props.onOpenWhen}
      />
      <Band
        part="then"
        summary={props.then}
        items={props.thenItems}
        onOpen={props.onOpenThen}
      />
      {props.warningCount > 0 && (
        <span
          className="node-logic-warning"
          title={warningTitle(props.warningCount)}
        >
          {props.warningCount}
        </span>
      )}
    </div>
  );
}
