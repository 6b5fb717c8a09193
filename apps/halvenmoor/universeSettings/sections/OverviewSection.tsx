// The universe's overview: its profile (name, icon, languages), counts and properties file.
import { useState } from "react";
import { createDefaultPropertiesConfig } from "../../model/propertiesConfig";
import {
  applyTaxonomyPreset,
  worldbuildingPreset,
} from "../../model/propertyPresets";
import {
  initializeUniverseProperties,
  openUniverseNote,
} from "../universeFilesWrites";
import type { UniverseSettingsProps } from "../universeSettingsProps";

import { ProfileEditor } from "./ProfileEditor";

export function OverviewSection(props: UniverseSettingsProps) {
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
