/** Rewrites a record's older logic fields into one `logic` bundle and mirrors it back into the plain fields. */
import { normalizeLogic, type Conditions, type Consequence, type LogicBundle, type VariableRef } from "./logic";
import { omitKeys, type JsonRecord } from "./recordAccess";

export interface LogicFields {
  /** Where the record keeps its condition: `availability`, a beat's `displayCondition`, a transition's `conditions`. */
  readonly conditionKey: "availability" | "displayCondition" | "conditions";
  /** An older key read when the condition key is empty (an outcome's `conditions`). */
  readonly legacyConditionKey?: string;
  /** Decisions and dialogue triggers carry no consequences of their own. */
  readonly consequences: boolean;
}

export const AVAILABILITY_WITH_CONSEQUENCES: LogicFields = { conditionKey: "availability", consequences: true };
export const AVAILABILITY_ONLY: LogicFields = { conditionKey: "availability", consequences: false };

export function withNormalizedLogic(
  record: JsonRecord,
  ownerId: string,
  variables: readonly VariableRef[],
  fields: LogicFields,
): JsonRecord {
  const conditions =
    record[fields.conditionKey] ?? (fields.legacyConditionKey ? record[fields.legacyConditionKey] : undefined);
  const consequences = fields.consequences ? record.consequences : undefined;
  const bundle = normalizeLogic(
    ownerId,
    conditions as Conditions | undefined,
    Array.isArray(consequences) ? (consequences as Consequence[]) : undefined,
    record.logic as LogicBundle | undefined,
    variables,
  );
  const dropped = [fields.conditionKey, "logic", ...(fields.legacyConditionKey ? [fields.legacyConditionKey] : [])];
  if (fields.consequences) dropped.push("consequences");
  const result = omitKeys(record, dropped);
  if (bundle?.when !== undefined) result[fields.conditionKey] = bundle.when;
  if (fields.consequences && bundle?.then !== undefined) result.consequences = bundle.then;
  if (bundle !== undefined) result.logic = bundle;
  return result;
}
