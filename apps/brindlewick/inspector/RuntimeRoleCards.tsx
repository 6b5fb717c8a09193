import type { OverridePatch } from "../model/logicCapabilityEdits";
import type { TypeCapabilities } from "../model/logicCapabilities";

const ROLES: readonly (readonly [string, string, string])[] = [
  ["owned", "Owned", "Check ownership and grant or remove the entity."],
  ["unlocked", "Unlocked", "Check and change whether the entity is unlocked."],
  [
    "discovered",
    "Discovered",
    "Check discovery and discover or hide the entity.",
  ],
  ["present", "Present", "Check presence and make the entity enter or leave."],
];

/** A pressed or unpressed card: a capability switched by a click. */
export function CapabilityCard({
  title,
  description,
  active,
  disabled,
  onToggle,
}: {
  title: string;
  description: string;
  active: boolean;
  disabled?: boolean;
  onToggle: () => void;
}) {
  return (
    <button
      type="button"
      className={`capability-card${active ? " active" : ""}`}
      aria-pressed={active}
      disabled={disabled}
      onClick={onToggle}
    >
      <strong>{title}</strong>
      <span>{description}</span>
    </button>
  );
}

/** The roles an entity of a type plays at run time; Owned follows `grantable` too. */
export function RuntimeRoleCards({
  capabilities,
  disabled,
  onChange,
}: {
  capabilities: TypeCapabilities | undefined;
  disabled?: boolean;
  onChange: (patch: OverridePatch) => void;
}) {
  const roles = capabilities?.runtimeRoles ?? [];
  return (
    <div className="capability-cards" role="group" aria-label="Runtime roles">
      {ROLES.map(([role, title, description]) => {
        const active =
          roles.includes(role) ||
          (role === "owned" && capabilities?.grantable === true);
        return (
          <CapabilityCard
            key={role}
            title={title}
            description={description}
            active={active}
            disabled={disabled}
            onToggle={() => {
              const rest = roles.filter((candidate) => candidate !== role);
              const runtimeRoles = active ? rest : [...rest, role];
              onChange(
                role === "owned"
                  ? { runtimeRoles, grantable: !active }
                  : { runtimeRoles },
              );
            }}
          />
        );
      })}
    </div>
  );
}

export function LocationCard({
  capabilities,
  disabled,
  onChange,
}: {
  capabilities: TypeCapabilities | undefined;
  disabled?: boolean;
  onChange: (patch: OverridePatch) => void;
}) {
  const active = capabilities?.location === true;
  return (
    <CapabilityCard
      title="Location"
      description="Entities of this type can be selected as an event or speech beat location"
      active={active}
      disabled={disabled}
      onToggle={() => onChange({ location: !active })}
    />
  );
}
