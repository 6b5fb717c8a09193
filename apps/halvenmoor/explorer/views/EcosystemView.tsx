// The ecosystem section: the universe's entities grouped and filtered by type and properties.
import { useMemo, useState } from "react";
import { X } from "lucide-react";
import type { VaultIndex } from "../../model/vaultIndex";
import {
  ecosystemFields,
  ecosystemView,
  hasEcosystemFilters,
  noEcosystemFilters,
  typeChoices,
  UNTYPED,
  type EcosystemFilters,
  type PropertyFilter,
} from "../model/ecosystem";
import { IconGlyph } from "./iconGlyphs";

export function EcosystemView({
  index,
  search,
  setSearch,
  onSelect,
}: {
  index: VaultIndex;
  search: string;
  setSearch: (text: string) => void;
  onSelect: (path: string) => void;
}) {
  const [controls, setControls] =
    useState<Omit<EcosystemFilters, "search">>(noEcosystemFilters);
  const filters: EcosystemFilters = { ...controls, search };
  const config = index.propertiesConfig;
  const view = useMemo(
    () => ecosystemView(index, { ...controls, search }),
    [index, search, controls],
  );
  const fields = useMemo(() => ecosystemFields(config), [config]);
  const types = useMemo(() => typeChoices(config), [config]);
  const typeDefinition = (id: string) =>
    config?.entityTypes.definitions.find((type) => type.id === id);
  const setFilter = (at: number, change: Partial<PropertyFilter>) =>
    setControls((current) => ({
      ...current,
      filters: current.filters.map((filter, position) =>
        position === at ? { ...filter, ...change } : filter,
      ),
    }));
  return (
    <div className="hm-explorer-list sidebar-section">
      <h3 className="hm-explorer-heading ecosystem-view-heading">
        Ecosystem {view.shown} of {view.total} notes
        {hasEcosystemFilters(filters) && (
          <button
            type="button"
            title="Clear ecosystem filters"
            onClick={() => {
              setControls((current) => ({
                ...noEcosystemFilters,
                groupBy: current.groupBy,
              }));
              setSearch("");
            }}
          >
            Clear
          </button>
        )}
      </h3>
      <div className="hm-explorer-ecosystem-controls ecosystem-filter-controls">
        <label>
          Type
          <select
            value={controls.type}
            onChange={(event) =>
              setControls({ ...controls, type: event.target.value })
            }
          >
            <option value="">All types</option>
            {types.map((type) => (
              <option key={type.id} value={type.id}>
                {type.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Group by
          <select
            value={controls.groupBy}
            onChange={(event) =>
              setControls({ ...controls, groupBy: event.target.value })
            }
          >
            <option value="">Type</option>
            {fields.map((field) => (
              <option key={field.id} value={field.id}>
                {field.label}
              </option>
            ))}
          </select>
        </label>
        {controls.filters.length >= 2 && (
          <label>
            Match
            <select
              value={controls.match}
              onChange={(event) =>
                setControls({
                  ...controls,
                  match: event.target.value === "any" ? "any" : "all",
                })
              }
            >
              <option value="all">All filters</option>
              <option value="any">Any filter</option>
            </select>
          </label>
        )}
        {controls.filters.map((filter, at) => (
          <div key={at} className="hm-explorer-filter-row ecosystem-filter-row">
            <select
              aria-label="Property"
              value={filter.field}
              onChange={(event) => setFilter(at, { field: event.target.value })}
            >
              <option value="">Any property</option>
              {fields.map((field) => (
                <option key={field.id} value={field.id}>
                  {field.label}
                </option>
              ))}
            </select>
            <input
              type="text"
              aria-label="Value"
              placeholder="contains..."
              value={filter.value}
              onChange={(event) => setFilter(at, { value: event.target.value })}
            />
            <button
              type="button"
              title="Remove property filter"
              onClick={() =>
                setControls((current) => ({
                  ...current,
                  filters: current.filters.filter(
                    (_, position) => position !== at,
                  ),
                }))
              }
            >
              <X size={12} />
            </button>
          </div>
        ))}
        <button
          type="button"
          onClick={() =>
            setControls((current) => ({
              ...current,
              filters: [...current.filters, { field: "", value: "" }],
            }))
          }
        >
          Add property filter
        </button>
      </div>
      {view.groups.length === 0 && (
        <p className="dock-empty explorer-empty-state">
          {view.total === 0 ? "No entities yet." : "No matching entities."}
        </p>
      )}
      {view.groups.map((group) => {
        const type =
          controls.groupBy === "" ? typeDefinition(group.key) : undefined;
        return (
          <div key={group.key} className="hm-explorer-group ecosystem-group">
            <h4>
              {controls.groupBy === "" &&
                (type?.color ? (
                  <span
                    className="hm-explorer-type-swatch ecosystem-group-color"
                    style={{ background: type.color }}
                  />
                ) : (
                  <IconGlyph name="tag" size={12} />
                ))}
              {controls.groupBy === ""
                ? group.key === UNTYPED
                  ? "Sin tipo"
                  : (type?.label ?? group.key)
                : group.key}
            </h4>
            {group.entities.map((entity) => (
              <button
                key={entity.path}
                type="button"
                data-explorer-path={entity.path}
                style={{ color: typeDefinition(entity.type)?.color }}
                onClick={() => onSelect(entity.path)}
              >
                {entity.name}
              </button>
            ))}
          </div>
        );
      })}
    </div>
  );
}
