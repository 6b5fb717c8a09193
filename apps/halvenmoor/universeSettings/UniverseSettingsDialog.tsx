// The universe's settings: an overview, the tag taxonomy and the front-matter utilities, each previewed first.
import { useEffect, useRef, useState } from "react";
import { UniverseIcon } from "../../suite/web/ui/UniverseIcon";
import { getLocaleDisplayName } from "../../universe/locales";
import {
  createDefaultPropertiesConfig,
  type PropertiesConfig,
  type TagNode,
} from "../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../model/propertyPresets";
import {
  scanFrontmatterRepairs,
  scanMetadataNormalization,
  scanPropertyPathMigration,
  type FrontmatterRepairItem,
  type MigrationPlan,
  type NormalizationItem,
} from "../model/maintenanceScans";
import type { VaultIndex } from "../model/vaultIndex";
import type { VaultFile } from "../../universe/vaultSnapshot";
import { applyNormalization, type UtilityIo } from "./applyUtilities";
import {
  addInventedLanguage,
  addLanguage,
  choosePrimaryLanguage,
  draftFromProfile,
  languageOptions,
  presetIcons,
  removeLanguage,
  type Localization,
  type ProfileDraft,
} from "./profileDraft";
import { movesText, plural, runPropertyMigration } from "./propertyMigration";
import {
  initializeUniverseProperties,
  openUniverseNote,
  saveUniverseProfile,
} from "./universeFilesWrites";
import { addChildTag, addRootTag, deleteTag, editTag } from "./tagTree";

type Section = "overview" | "properties" | "utils";

export interface UniverseSettingsProps {
  readonly index: VaultIndex;
  readonly io: UtilityIo;
  readonly saveConfig: (config: PropertiesConfig) => Promise<boolean>;
  readonly refreshVault: () => Promise<void>;
  readonly reloadVault: (preferredPath?: string | null) => Promise<unknown>;
  readonly openPath: (path: string) => void;
  readonly displayName: string;
  readonly onReveal?: () => void;
  readonly revealLabel?: string;
  readonly showToast: (
    message: string,
    kind?: "success" | "error" | "warning" | "info",
  ) => void;
  readonly confirm: (
    message: string,
    options: { title: string; confirmLabel: string; destructive: boolean },
  ) => Promise<boolean>;
  readonly prompt: (
    title: string,
    placeholder?: string,
  ) => Promise<string | null>;
  readonly onClose: () => void;
}

export function UniverseSettingsDialog(props: UniverseSettingsProps) {
  const [section, setSection] = useState<Section>("overview");
  const tabs: [Section, string][] = [
    ["overview", "Overview"],
    ["properties", "Tags"],
    ["utils", "Tools"],
  ];
  return (
    <div className="hm-modal-backdrop">
      <div
        role="dialog"
        aria-label="Universe settings"
        className="hm-modal hm-universe-settings"
      >
        <header>
          <nav role="tablist" aria-label="Universe settings sections">
            {tabs.map(([id, label]) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={section === id}
                onClick={() => setSection(id)}
              >
                {label}
              </button>
            ))}
          </nav>
          <button type="button" onClick={props.onClose}>
            Close
          </button>
        </header>
        {section === "overview" && <Overview {...props} />}
        {section === "properties" && <TagsSection {...props} />}
        {section === "utils" && <ToolsSection {...props} />}
      </div>
    </div>
  );
}

// One section of the universe settings, as the settings dialog hosts it.
export function UniverseSettingsSection({
  section,
  ...props
}: UniverseSettingsProps & { readonly section: Section }) {
  if (section === "overview") return <Overview {...props} />;
  if (section === "properties") return <TagsSection {...props} />;
  return <ToolsSection {...props} />;
}

const browserLanguage = () =>
  (typeof navigator !== "undefined" && navigator.language) || "en";

function Overview(props: UniverseSettingsProps) {
  const { index, saveConfig } = props;
  const [creating, setCreating] = useState(false);
  const figures: [string, string | number][] = [
    ["Entities", index.entities.length],
    ["Files", index.markdownFiles.length],
    ["Templates", index.templates.length],
    ["Properties", index.propertiesConfig ? "On" : "Off"],
  ];
  return (
    <section>
      <ProfileEditor {...props} />
      <h3>Universe</h3>
      <p>{index.rootPath}</p>
      <dl className="hm-universe-figures universe-stats">
        {figures.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {!index.propertiesConfig && (
        <div className="hm-card">
          <h4>Personalize this universe</h4>
          <p>
            Halvenmoor can create <code>.orvanel/universe.json</code> and{" "}
            <code>.orvanel/properties.json</code> to start organizing this space
            with editable properties. Your Markdown files stay untouched.
          </p>
          <button
            type="button"
            disabled={creating}
            onClick={() => {
              setCreating(true);
              void initializeUniverseProperties(
                applyTaxonomyPreset(
                  createDefaultPropertiesConfig(),
                  worldbuildingPreset,
                ),
                {
                  index,
                  io: props.io,
                  displayName: props.displayName,
                  saveConfig,
                  showToast: props.showToast,
                },
              ).finally(() => setCreating(false));
            }}
          >
            {creating ? "Creating..." : "Create properties setup"}
          </button>
        </div>
      )}
      <div className="hm-universe-actions settings-action-list">
        <button
          type="button"
          onClick={() =>
            void openUniverseNote({
              index,
              io: props.io,
              reloadVault: props.reloadVault,
              openPath: props.openPath,
              showToast: props.showToast,
            }).then(props.onClose, (error: unknown) =>
              props.showToast(
                error instanceof Error
                  ? error.message
                  : "Could not create universe note.",
                "error",
              ),
            )
          }
        >
          Open universe note
        </button>
        {props.onReveal && (
          <button type="button" onClick={props.onReveal}>
            {props.revealLabel ?? "Reveal universe folder"}
          </button>
        )}
      </div>
    </section>
  );
}

function ProfileEditor(props: UniverseSettingsProps) {
  const { index } = props;
  const fresh = () =>
    draftFromProfile(
      index.universeProfile,
      props.displayName,
      browserLanguage(),
    );
  const [draft, setDraft] = useState<ProfileDraft>(fresh);
  useEffect(() => setDraft(fresh()), [index.universeProfile, index.rootPath]);
  const [saving, setSaving] = useState(false);
  const [imageError, setImageError] = useState<string | null>(null);
  const [invented, setInvented] = useState("");
  const fileInput = useRef<HTMLInputElement>(null);
  const localization = draft.localization;
  const setLocalization = (next: Localization) =>
    setDraft({ ...draft, localization: next });
  const list = [
    localization.primaryLocale,
    ...localization.locales.filter((tag) => tag !== localization.primaryLocale),
  ];
  const options = languageOptions(localization);
  const nameOf = (tag: string) =>
    getLocaleDisplayName(tag, localization.localeNames);
  return (
    <div className="universe-profile-editor">
      <UniverseIcon profile={draft} size={50} />
      <div className="universe-profile-fields">
        <label>
          Universe name
          <input
            placeholder={props.displayName}
            value={draft.name}
            onChange={(event) =>
              setDraft({ ...draft, name: event.target.value })
            }
          />
        </label>
        <div className="locale-settings-fields">
          <label>
            Primary language
            <select
              value={list[0]}
              onChange={(event) =>
                setLocalization(
                  choosePrimaryLanguage(localization, event.target.value),
                )
              }
            >
              {options.map((option) => (
                <option key={option.tag} value={option.tag}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
          <div>
            <span>Additional languages</span>
            {list.length <= 1 ? (
              <p>None yet.</p>
            ) : (
              <ul className="locale-settings-list">
                {list.slice(1).map((tag) => (
                  <li key={tag}>
                    {nameOf(tag)}{" "}
                    <button
                      type="button"
                      onClick={() =>
                        setLocalization(removeLanguage(localization, tag))
                      }
                    >
                      Remove
                    </button>
                  </li>
                ))}
              </ul>
            )}
            <select
              aria-label="Add a real language"
              value=""
              onChange={(event) =>
                event.target.value &&
                setLocalization(addLanguage(localization, event.target.value))
              }
            >
              <option value="">Add a real language…</option>
              {options
                .filter((option) => !list.includes(option.tag))
                .map((option) => (
                  <option key={option.tag} value={option.tag}>
                    {option.label}
                  </option>
                ))}
            </select>
          </div>
          <div className="locale-invented-language">
            <label>
              Invented language
              <input
                placeholder="e.g. Eldarin"
                value={invented}
                onChange={(event) => setInvented(event.target.value)}
              />
            </label>
            <button
              type="button"
              disabled={invented.trim() === ""}
              onClick={() => {
                setLocalization(addInventedLanguage(localization, invented));
                setInvented("");
              }}
            >
              Add invented language
            </button>
          </div>
        </div>
        <div className="icon-preset-row">
          {presetIcons.map((preset) => (
            <button
              key={preset}
              type="button"
              title={`Use ${preset} icon`}
              aria-pressed={
                draft.icon.type === "preset" && draft.icon.value === preset
              }
              onClick={() =>
                setDraft({ ...draft, icon: { type: "preset", value: preset } })
              }
            >
              <UniverseIcon
                profile={{ icon: { type: "preset", value: preset } }}
                size={28}
              />
            </button>
          ))}
          <button
            type="button"
            title="Use PNG or JPG"
            aria-pressed={draft.icon.type === "image"}
            onClick={() => fileInput.current?.click()}
          >
            Image
          </button>
          <input
            ref={fileInput}
            type="file"
            accept="image/png,image/jpeg"
            hidden
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = "";
              if (!file) return;
              const reader = new FileReader();
              reader.onload = () => {
                setImageError(null);
                setDraft((current) => ({
                  ...current,
                  icon: { type: "image", value: String(reader.result) },
                }));
              };
              reader.onerror = () =>
                setImageError("Could not read image file.");
              reader.readAsDataURL(file);
            }}
          />
        </div>
        {imageError && <p role="alert">{imageError}</p>}
        <button
          type="button"
          className="primary"
          disabled={saving}
          onClick={() => {
            setSaving(true);
            void saveUniverseProfile(draft, {
              index,
              io: props.io,
              refreshVault: props.refreshVault,
              showToast: props.showToast,
              browserLanguage: browserLanguage(),
            }).finally(() => setSaving(false));
          }}
        >
          Save customization
        </button>
      </div>
    </div>
  );
}

function TagsSection({
  index,
  saveConfig,
  confirm,
  prompt,
}: UniverseSettingsProps) {
  const fromIndex = () =>
    index.propertiesConfig ??
    applyTaxonomyPreset(createDefaultPropertiesConfig(), worldbuildingPreset);
  const [draft, setDraft] = useState<PropertiesConfig>(fromIndex);
  useEffect(() => setDraft(fromIndex()), [index.propertiesConfig]);
  const [rootText, setRootText] = useState("");
  const [saving, setSaving] = useState(false);
  const [editing, setEditing] = useState<{
    id: string;
    label: string;
    color: string;
  } | null>(null);
  const nodes = draft.tags.rootNodes;
  const setNodes = (rootNodes: readonly TagNode[]) =>
    setDraft({ ...draft, tags: { ...draft.tags, rootNodes } });
  const addRoot = () => {
    setNodes(addRootTag(nodes, rootText));
    setRootText("");
  };
  const row = (node: TagNode, depth: number): React.ReactNode => (
    <li key={node.id} style={{ paddingLeft: depth * 16 }}>
      {editing?.id === node.id ? (
        <span>
          <input
            autoFocus
            placeholder="Tag label"
            value={editing.label}
            onChange={(event) =>
              setEditing({ ...editing, label: event.target.value })
            }
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                setNodes(editTag(nodes, node.id, editing.label, editing.color));
                setEditing(null);
              } else if (event.key === "Escape") setEditing(null);
            }}
          />
          <input
            type="color"
            title="Tag color"
            value={editing.color || "#6b7280"}
            onChange={(event) =>
              setEditing({ ...editing, color: event.target.value })
            }
          />
          <button
            type="button"
            onClick={() => {
              setNodes(editTag(nodes, node.id, editing.label, editing.color));
              setEditing(null);
            }}
          >
            Save
          </button>
          <button type="button" onClick={() => setEditing(null)}>
            Cancel
          </button>
        </span>
      ) : (
        <span>
          {node.color && (
            <span
              className="property-swatch"
              style={{ background: node.color }}
            />
          )}
          {node.label} <small>{node.fullPath}</small>
          <button
            type="button"
            title="Add child tag"
            onClick={() =>
              void prompt("Enter new tag label:", "tag label").then(
                (answer) =>
                  answer &&
                  answer.trim() &&
                  setNodes(addChildTag(nodes, node.id, answer)),
              )
            }
          >
            Add child tag
          </button>
          <button
            type="button"
            title="Edit tag"
            onClick={() =>
              setEditing({
                id: node.id,
                label: node.label,
                color: node.color ?? "",
              })
            }
          >
            Edit tag
          </button>
          <button
            type="button"
            title="Delete tag"
            onClick={() =>
              void confirm("Delete this tag and all its children?", {
                title: "Delete tag",
                confirmLabel: "Delete",
                destructive: true,
              }).then((yes) => yes && setNodes(deleteTag(nodes, node.id)))
            }
          >
            Delete tag
          </button>
        </span>
      )}
      {node.children.length > 0 && (
        <ul>{node.children.map((child) => row(child, depth + 1))}</ul>
      )}
    </li>
  );
  return (
    <section>
      <h3>Etiquetas {nodes.length} categorías</h3>
      <label>
        <input
          type="checkbox"
          checked={draft.tags.allowCustomTags}
          onChange={(event) =>
            setDraft({
              ...draft,
              tags: { ...draft.tags, allowCustomTags: event.target.checked },
            })
          }
        />
        Permitir etiquetas personalizadas
      </label>
      <label>
        <input
          type="checkbox"
          checked={draft.tags.autoDetectSlashNotation}
          onChange={(event) =>
            setDraft({
              ...draft,
              tags: {
                ...draft.tags,
                autoDetectSlashNotation: event.target.checked,
              },
            })
          }
        />
        Auto-detectar notación de barras
      </label>
      <div>
        <input
          placeholder="New root tag..."
          value={rootText}
          onChange={(event) => setRootText(event.target.value)}
          onKeyDown={(event) =>
            event.key === "Enter" && rootText.trim() && addRoot()
          }
        />
        <button
          type="button"
          disabled={rootText.trim() === ""}
          onClick={addRoot}
        >
          Add Root Tag
        </button>
      </div>
      {nodes.length === 0 ? (
        <p>
          No tags defined yet. Add a root tag to get started, or enable
          auto-detection to generate from existing tags.
        </p>
      ) : (
        <ul className="hm-tag-tree">{nodes.map((node) => row(node, 0))}</ul>
      )}
      <button
        type="button"
        disabled={saving}
        onClick={() => {
          setSaving(true);
          void saveConfig(draft).finally(() => setSaving(false));
        }}
      >
        {saving ? "Saving..." : "Save properties"}
      </button>
    </section>
  );
}

function ToolsSection(props: UniverseSettingsProps) {
  const { index } = props;
  return (
    <section>
      <h3>Frontmatter utilities</h3>
      <p>
        Universe-wide tools to keep every note's YAML frontmatter valid,
        complete, and consistently ordered. Changes are previewed first and
        applied only to the files you choose.
      </p>
      {index.propertiesConfig && index.propertiesConfig.version !== "3.0" && (
        <UpgradeCard {...props} />
      )}
      <UtilityCard<FrontmatterRepairItem>
        {...props}
        title="Add missing frontmatter"
        text="Scans this universe for Markdown files without valid frontmatter, detects normal notes and folder notes, and previews the metadata it will add."
        scanLabel="Scan notes"
        emptyBefore="Run a scan to preview files that need frontmatter."
        emptyAfter="Run a scan to preview files that need frontmatter."
        scan={(files) =>
          scanFrontmatterRepairs({
            rootPath: index.rootPath,
            files,
            directories: index.directories,
            defaultType: "concept",
          })
        }
        describe={(item) =>
          `${item.reason.replace(/_/g, " ")} · ${item.kind} · ${item.type}${item.folder ? ` · folder: ${item.folder}` : ""}`
        }
      />
      <UtilityCard<NormalizationItem>
        {...props}
        title="Normalize properties"
        text="Checks every note against the universe schema: fills missing core and required fields with defaults and reorders frontmatter keys to the schema order. The note body is never touched."
        scanLabel="Scan properties"
        disabledTitle={
          index.propertiesConfig
            ? undefined
            : "This universe has no properties schema yet"
        }
        emptyBefore="Run a scan to preview notes whose properties drift from the schema."
        emptyAfter="Every note already matches the universe schema. ✓"
        scan={(files) =>
          index.propertiesConfig
            ? scanMetadataNormalization({
                files,
                propertiesConfig: index.propertiesConfig,
              })
            : []
        }
        describe={(item) =>
          [
            item.addedFields.length > 0
              ? `adds ${item.addedFields.length} field${item.addedFields.length === 1 ? "" : "s"}: ${item.addedFields.join(", ")}`
              : "",
            item.reordered ? "reorders keys" : "",
          ]
            .filter(Boolean)
            .join(" · ") + ` · ${item.type}`
        }
      />
    </section>
  );
}

interface CardProps<T> extends UniverseSettingsProps {
  readonly title: string;
  readonly text: string;
  readonly scanLabel: string;
  readonly disabledTitle?: string;
  readonly emptyBefore: string;
  readonly emptyAfter: string;
  readonly scan: (files: readonly VaultFile[]) => T[];
  readonly describe: (item: T) => string;
}

function UtilityCard<
  T extends {
    readonly path: string;
    readonly nextContent: string;
    readonly modifiedMs: number | null;
  },
>(props: CardProps<T>) {
  const [items, setItems] = useState<T[] | null>(null);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(() => new Set());
  const [busy, setBusy] = useState(false);
  const [errors, setErrors] = useState<readonly string[]>([]);
  // The files are read afresh: the index can predate a metadata save, and a stale time would make
  // the apply skip a note as changed since the scan.
  const runScan = async () => {
    setBusy(true);
    try {
      const found = props.scan(await props.io.readFiles());
      setItems(found);
      setChosen(new Set(found.map((item) => item.path)));
      setErrors([]);
    } catch (error) {
      setErrors([error instanceof Error ? error.message : String(error)]);
    } finally {
      setBusy(false);
    }
  };
  const apply = async (selected: readonly T[]) => {
    setBusy(true);
    const result = await applyNormalization(selected, props.io);
    const handed = new Set(selected.map((item) => item.path));
    setItems((current) =>
      (current ?? []).filter((item) => !handed.has(item.path)),
    );
    setChosen(new Set());
    setErrors(result.errors);
    if (result.applied > 0) {
      await props.refreshVault();
      props.showToast(
        `Normalized ${plural(result.applied, "note")}.`,
        "success",
      );
    }
    if (result.skipped > 0)
      props.showToast(
        `Skipped ${plural(result.skipped, "note")} during normalization.`,
        "warning",
      );
    setBusy(false);
  };
  return (
    <div className="hm-card" aria-label={props.title} role="region">
      <h4>{props.title}</h4>
      <p>{props.text}</p>
      <button
        type="button"
        disabled={busy || props.disabledTitle !== undefined}
        title={props.disabledTitle}
        onClick={() => void runScan()}
      >
        {busy ? "Scanning..." : props.scanLabel}
      </button>
      {items === null ? (
        <p>{props.emptyBefore}</p>
      ) : items.length === 0 ? (
        errors.length === 0 && <p>{props.emptyAfter}</p>
      ) : (
        <>
          <div>
            <button
              type="button"
              onClick={() => setChosen(new Set(items.map((item) => item.path)))}
            >
              Select all
            </button>
            <button type="button" onClick={() => setChosen(new Set())}>
              Clear
            </button>
            <button
              type="button"
              disabled={busy || chosen.size === 0}
              onClick={() =>
                void apply(items.filter((item) => chosen.has(item.path)))
              }
            >
              Apply selected
            </button>
            <button
              type="button"
              disabled={busy}
              onClick={() => void apply(items)}
            >
              Apply all
            </button>
          </div>
          <ul>
            {items.map((item) => (
              <li key={item.path}>
                <label>
                  <input
                    type="checkbox"
                    checked={chosen.has(item.path)}
                    onChange={() =>
                      setChosen((current) => {
                        const next = new Set(current);
                        if (!next.delete(item.path)) next.add(item.path);
                        return next;
                      })
                    }
                  />
                  {item.path}
                </label>{" "}
                <small>{props.describe(item)}</small>
              </li>
            ))}
          </ul>
        </>
      )}
      {errors.length > 0 && (
        <ul className="hm-utility-errors settings-error-list" role="alert">
          {errors.map((error) => (
            <li key={error}>{error}</li>
          ))}
        </ul>
      )}
    </div>
  );
}

function UpgradeCard(props: UniverseSettingsProps) {
  const { index } = props;
  const [plan, setPlan] = useState<MigrationPlan | null>(null);
  const [busy, setBusy] = useState(false);
  const [errors, setErrors] = useState<readonly string[]>([]);
  const preview = async () => {
    if (!index.propertiesConfig) return;
    setBusy(true);
    try {
      // File times must be current: staging refuses any note that changed since the scan.
      setPlan(
        scanPropertyPathMigration(
          await props.io.readFiles(),
          index.propertiesConfig,
          props.io.dirtyPaths(),
        ),
      );
      setErrors([]);
    } catch (error) {
      setPlan(null);
      setErrors([error instanceof Error ? error.message : String(error)]);
    } finally {
      setBusy(false);
    }
  };
  const confirm = async (current: MigrationPlan) => {
    setBusy(true);
    const result = await runPropertyMigration(current, {
      io: props.io,
      saveConfig: props.saveConfig,
      reloadVault: props.reloadVault,
      showToast: props.showToast,
    });
    setErrors(result.errors);
    if (result.errors.length === 0) setPlan(null);
    setBusy(false);
  };
  const blocked = plan?.items.some((item) => item.status !== "ready") ?? false;
  return (
    <div
      className="hm-card"
      aria-label="Upgrade property structure"
      role="region"
    >
      <h4>Upgrade property structure</h4>
      <p>
        Preview the move from flat 2.0 keys to nested 3.0 group objects. Nothing
        changes until you confirm the preview.
      </p>
      <button type="button" disabled={busy} onClick={() => void preview()}>
        {busy ? "Scanning..." : "Preview upgrade"}
      </button>
      {plan && (
        <div>
          <p>{plural(plan.items.length, "affected note")}</p>
          <button
            type="button"
            className="primary"
            disabled={busy || blocked}
            onClick={() => void confirm(plan)}
          >
            Confirm upgrade to 3.0
          </button>
          {plan.items.length === 0 ? (
            <p>No note values need moving; only the schema will be upgraded.</p>
          ) : (
            <ul>
              {plan.items.map((item) => (
                <li key={item.path}>
                  <code>{item.path}</code>{" "}
                  <small>
                    {item.moves.length > 0
                      ? movesText(item, " · ")
                      : item.conflicts.join(" · ")}
                  </small>{" "}
                  <span>{item.status.replace("-", " ")}</span>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      {errors.length > 0 && (
        <ul className="hm-utility-errors settings-error-list" role="alert">
          {errors.map((error) => (
            <li key={error}>{error}</li>
          ))}
        </ul>
      )}
    </div>
  );
}
