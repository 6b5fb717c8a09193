/** The organize tools of event and dialogue scopes: fit the working area to the nodes, and arrange them. */
import { LayoutGrid, Maximize2 } from "lucide-react";
import { useState, type ReactNode } from "react";

export interface ArrangeOptions {
  readonly mode: "grid" | "linear";
  readonly columns: number;
  readonly horizontalGapCells: number;
  readonly verticalGapCells: number;
  readonly selectedNodeIds: readonly string[];
}

/** Out-of-range numbers are clamped; an entry that is no number counts as the minimum. */
export function clampField(raw: string, min: number, max: number): number {
  const value = Number.parseInt(raw, 10);
  if (!Number.isFinite(value)) return min;
  return Math.min(max, Math.max(min, value));
}

function NumberField(props: {
  label: string;
  value: number;
  min: number;
  max: number;
  onChange: (value: number) => void;
}) {
  return (
    <label className="organize-field">
      <span>{props.label}</span>
      <input
        type="number"
        className="nodrag nopan"
        min={props.min}
        max={props.max}
        step={1}
        value={props.value}
        onChange={(event) =>
          props.onChange(clampField(event.target.value, props.min, props.max))
        }
      />
    </label>
  );
}

function Tool(props: { label: string; icon: ReactNode; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <div
      className="organize-tool"
      onMouseEnter={() => setOpen(true)}
      onMouseLeave={() => setOpen(false)}
      onFocus={() => setOpen(true)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node))
          setOpen(false);
      }}
    >
      <button type="button" aria-label={props.label} title={props.label}>
        {props.icon}
      </button>
      {open && (
        <div className="organize-popover" role="group" aria-label={props.label}>
          {props.children}
        </div>
      )}
    </div>
  );
}

export function OrganizeTools(props: {
  paddingCells: number;
  onPaddingChange: (cells: number) => void;
  onAdaptCanvas: () => void;
  selectedContentIds: readonly string[];
  options: Omit<ArrangeOptions, "selectedNodeIds">;
  onOptionsChange: (options: Omit<ArrangeOptions, "selectedNodeIds">) => void;
  onArrange: (options: ArrangeOptions) => void;
}) {
  const { options, onOptionsChange } = props;
  const set = (patch: Partial<typeof options>) =>
    onOptionsChange({ ...options, ...patch });
  const grid = options.mode === "grid";
  const count = props.selectedContentIds.length;
  return (
    <div className="canvas-tools-anchor">
      <Tool label="Adapt canvas size" icon={<Maximize2 size={16} />}>
        <p>Espacio alrededor de los nodos</p>
        <NumberField
          label="puntos de grid"
          value={props.paddingCells}
          min={0}
          max={24}
          onChange={props.onPaddingChange}
        />
        <button type="button" onClick={props.onAdaptCanvas}>
          Configurar
        </button>
      </Tool>
      <Tool label="Arrange nodes in grid" icon={<LayoutGrid size={16} />}>
        <strong>Ordenar nodos</strong>
        <p>
          {count > 0
            ? `Ordena solo los ${count} nodos seleccionados.`
            : "Respeta la secuencia de transiciones; los nodos sin ruta usan su orden visual actual."}
        </p>
        <label className="organize-field">
          <span>modo</span>
          <select
            aria-label="Layout mode"
            value={options.mode}
            onChange={(event) =>
              set({ mode: event.target.value as "grid" | "linear" })
            }
          >
            <option value="grid">Grid</option>
            <option value="linear">Lineal</option>
          </select>
        </label>
        {grid && (
          <NumberField
            label="columnas"
            value={options.columns}
            min={1}
            max={24}
            onChange={(columns) => set({ columns })}
          />
        )}
        <NumberField
          label="espacio horizontal · grid"
          value={options.horizontalGapCells}
          min={0}
          max={24}
          onChange={(horizontalGapCells) => set({ horizontalGapCells })}
        />
        {grid && (
          <NumberField
            label="espacio vertical · grid"
            value={options.verticalGapCells}
            min={0}
            max={24}
            onChange={(verticalGapCells) => set({ verticalGapCells })}
          />
        )}
        <button
          type="button"
          onClick={() =>
            props.onArrange({
              ...options,
              selectedNodeIds: props.selectedContentIds,
            })
          }
        >
          {grid ? "Ordenar en grid" : "Ordenar en línea"}
        </button>
      </Tool>
    </div>
  );
}
