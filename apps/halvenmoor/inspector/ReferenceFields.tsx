// The fields that choose from the universe through the searchable picker: entity links, link lists, files and
// images (shared with the Presentation view).
import { useMemo, useRef, useState } from "react";
import type { VaultEntity } from "../../universe/entity";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { useImageUrl } from "../explorer/hooks/useImageUrl";
import {
  entityPickerItems,
  filePickerItems,
  imagePickerItems,
  readReference,
  type ReferenceChip,
} from "./pickerSearch";
import { SearchablePicker } from "./SearchablePicker";

export interface UniverseFiles {
  readonly rootPath: string;
  readonly files: readonly VaultFile[];
}

export type RequestImage = () => Promise<{
  readonly path: string;
  readonly alt: string;
} | null>;

/** A property's target types for field texts, or the word used when it names none. */
export const targetsText = (
  targetTypes: readonly string[] | undefined,
  joiner: string,
  fallback: string,
) =>
  targetTypes && targetTypes.length > 0 ? targetTypes.join(joiner) : fallback;

function VariantMenu({
  chip,
  onChoose,
}: {
  chip: ReferenceChip;
  onChoose: (value: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const variants = chip.entity?.variants ?? [];
  if (variants.length === 0) return null;
  return (
    <span className="entity-ref-variant-selector">
      <button
        type="button"
        className="entity-ref-action"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        Select variant
      </button>
      {open && (
        <span className="entity-ref-variant-menu" role="menu">
          {variants.map((variant) => (
            <button
              key={variant.id}
              type="button"
              role="menuitem"
              className={`entity-ref-variant-option${chip.variantId === variant.id ? " selected" : ""}`}
              onClick={() => {
                setOpen(false);
                onChoose(`${chip.id}@${variant.id}`);
              }}
            >
              {variant.label}
            </button>
          ))}
        </span>
      )}
    </span>
  );
}

interface EntityRefProps {
  readonly label: string;
  readonly value: string;
  readonly targetTypes?: readonly string[];
  readonly readOnly: boolean;
  readonly entities: readonly VaultEntity[];
  readonly onChange: (value: string | undefined) => void;
  readonly onOpenEntity: (path: string) => void;
}

export function EntityRefField(props: EntityRefProps) {
  const { value, targetTypes, readOnly, entities } = props;
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const chip = value === "" ? undefined : readReference(value, entities);
  const items = useMemo(
    () => entityPickerItems(entities, targetTypes),
    [entities, targetTypes],
  );
  const title = !chip
    ? `Link a ${targetsText(targetTypes, "/", "entity")}`
    : chip.entity
      ? `${chip.entity.name} (${chip.entity.path})`
      : `Unresolved id: ${chip.id}`;
  return (
    <span className="entity-ref-field">
      <button
        ref={anchor}
        type="button"
        aria-label={props.label}
        title={title}
        disabled={readOnly}
        className={[
          "entity-ref-chip",
          !chip ? "entity-ref-empty" : "",
          chip && !chip.entity ? "entity-ref-unresolved" : "",
        ]
          .filter(Boolean)
          .join(" ")}
        onClick={() => setOpen(true)}
      >
        <span className="entity-ref-chip-label">
          {chip
            ? chip.label
            : `Link ${targetsText(targetTypes, "/", "entity")}…`}
        </span>
      </button>
      {chip && <VariantMenu chip={chip} onChoose={props.onChange} />}
      {chip?.entity && (
        <button
          type="button"
          className="entity-ref-action"
          onClick={() => props.onOpenEntity(chip.entity!.path)}
        >
          Open {chip.entity.name}
        </button>
      )}
      {chip && !readOnly && (
        <button
          type="button"
          className="entity-ref-action"
          aria-label="Clear reference"
          title="Clear reference"
          onClick={() => props.onChange(undefined)}
        >
          ×
        </button>
      )}
      <SearchablePicker
        open={open}
        anchorRef={anchor}
        items={items}
        placeholder={`Search ${targetsText(targetTypes, ", ", "entities")}…`}
        emptyLabel="No matching entities"
        onClose={() => setOpen(false)}
        onSelect={(item) => {
          setOpen(false);
          props.onChange(item.id);
        }}
      />
    </span>
  );
}

interface EntityRefListProps extends Omit<
  EntityRefProps,
  "value" | "onChange"
> {
  readonly value: readonly string[];
  readonly onChange: (value: string[]) => void;
}

export function EntityRefListField(props: EntityRefListProps) {
  const { value, targetTypes, readOnly, entities } = props;
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const chips = value.map((item) => readReference(item, entities));
  const items = useMemo(
    () =>
      entityPickerItems(
        entities,
        targetTypes,
        chips.map((chip) => chip.id),
      ),
    [entities, targetTypes, value],
  );
  const replace = (position: number, next: string | undefined) =>
    props.onChange(
      value.flatMap((item, index) =>
        index !== position ? [item] : next === undefined ? [] : [next],
      ),
    );
  return (
    <span
      className="entity-ref-list-field"
      role="group"
      aria-label={props.label}
    >
      {chips.map((chip, position) => (
        <span key={`${chip.value}:${position}`} className="entity-ref-chip">
          <button
            type="button"
            className={`entity-ref-chip-label${chip.entity ? "" : " entity-ref-unresolved"}`}
            title={
              chip.entity ? chip.entity.path : `Unresolved id: ${chip.value}`
            }
            onClick={() => chip.entity && props.onOpenEntity(chip.entity.path)}
          >
            {chip.label}
          </button>
          <VariantMenu
            chip={chip}
            onChoose={(next) => replace(position, next)}
          />
          {!readOnly && (
            <button
              type="button"
              className="entity-ref-chip-remove"
              aria-label="Remove"
              title="Remove"
              onClick={() => replace(position, undefined)}
            >
              ×
            </button>
          )}
        </span>
      ))}
      {!readOnly && (
        <button
          ref={anchor}
          type="button"
          className="entity-ref-add"
          onClick={() => setOpen(true)}
        >
          Add {targetsText(targetTypes, "/", "entity")}
        </button>
      )}
      <SearchablePicker
        open={open}
        anchorRef={anchor}
        items={items}
        placeholder={`Search ${targetsText(targetTypes, ", ", "entities")}…`}
        emptyLabel="No matching entities"
        onClose={() => setOpen(false)}
        onSelect={(item) => {
          setOpen(false);
          props.onChange([...value, item.id]);
        }}
      />
    </span>
  );
}

interface PathFieldProps {
  readonly label: string;
  readonly value: string;
  readonly readOnly: boolean;
  readonly universe: UniverseFiles;
  readonly onChange: (value: string | undefined) => void;
}

export function FileField(props: PathFieldProps) {
  const { value, readOnly, universe } = props;
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const items = useMemo(
    () => filePickerItems(universe.files.map((file) => file.relativePath)),
    [universe.files],
  );
  return (
    <span className="file-field">
      <button
        ref={anchor}
        type="button"
        aria-label={props.label}
        title={value || "Pick a file from the vault"}
        disabled={readOnly}
        onClick={() => setOpen(true)}
      >
        {value || "Pick file…"}
      </button>
      {value !== "" && !readOnly && (
        <button
          type="button"
          aria-label="Clear file"
          title="Clear file"
          onClick={() => props.onChange(undefined)}
        >
          ×
        </button>
      )}
      <SearchablePicker
        open={open}
        anchorRef={anchor}
        items={items}
        placeholder="Search vault files…"
        emptyLabel="No files in vault"
        onClose={() => setOpen(false)}
        onSelect={(item) => {
          setOpen(false);
          props.onChange(item.id);
        }}
      />
    </span>
  );
}

interface ImageFieldProps extends PathFieldProps {
  readonly onRequestImage?: RequestImage;
}

export function ImageField(props: ImageFieldProps) {
  const { value, readOnly, universe, onRequestImage } = props;
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [uploadError, setUploadError] = useState<string | null>(null);
  const image = useImageUrl(universe, value);
  const items = useMemo(
    () => imagePickerItems(universe.files.map((file) => file.relativePath)),
    [universe.files],
  );
  const upload = async () => {
    if (!onRequestImage || uploading) return;
    setUploading(true);
    setUploadError(null);
    try {
      const stored = await onRequestImage();
      if (stored) props.onChange(stored.path);
    } catch (error) {
      setUploadError(
        error instanceof Error && error.message
          ? error.message
          : "Could not upload image.",
      );
    } finally {
      setUploading(false);
    }
  };
  const pickLabel = uploading ? "Uploading…" : null;
  return (
    <span className="image-field" aria-label={props.label} role="group">
      {value !== "" ? (
        <>
          <span className="image-field-preview">
            {image.url && <img src={image.url} alt={props.label} />}
          </span>
          {image.error && (
            <span className="image-field-error">{image.error}</span>
          )}
          {!readOnly && (
            <span className="image-field-actions">
              <button
                ref={anchor}
                type="button"
                className="image-field-action"
                disabled={uploading}
                onClick={() => setOpen(true)}
              >
                {pickLabel ?? "Replace"}
              </button>
              <button
                type="button"
                className="image-field-action image-field-action-danger"
                aria-label="Remove image"
                title="Remove image"
                onClick={() => props.onChange(undefined)}
              >
                Remove
              </button>
            </span>
          )}
        </>
      ) : (
        <button
          ref={anchor}
          type="button"
          className="image-field-empty"
          disabled={readOnly || uploading}
          onClick={() => setOpen(true)}
        >
          {pickLabel ?? "Pick image"}
        </button>
      )}
      {uploadError && (
        <span className="image-field-error" role="alert">
          {uploadError}
        </span>
      )}
      <SearchablePicker
        open={open}
        anchorRef={anchor}
        items={items}
        placeholder="Search vault images…"
        emptyLabel="No images in vault"
        actions={
          onRequestImage && !readOnly
            ? [
                {
                  id: "upload",
                  label: "Upload from computer",
                  icon: "upload",
                  onSelect: () => void upload(),
                },
              ]
            : undefined
        }
        onClose={() => setOpen(false)}
        onSelect={(item) => {
          setOpen(false);
          props.onChange(item.id);
        }}
      />
    </span>
  );
}
