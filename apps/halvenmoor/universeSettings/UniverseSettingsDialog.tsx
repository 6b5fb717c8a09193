// The universe's settings: an overview, the tag taxonomy and the front-matter utilities, each previewed first.
import { useState } from "react";
import { OverviewSection } from "./sections/OverviewSection";
import { TagsSection } from "./sections/TagsSection";
import { ToolsSection } from "./sections/ToolsSection";
import type {
  UniverseSettingsProps,
  UniverseSettingsSectionId as Section,
} from "./universeSettingsProps";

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
        {section === "overview" && <OverviewSection {...props} />}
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
  if (section === "overview") return <OverviewSection {...props} />;
  if (section === "properties") return <TagsSection {...props} />;
  return <ToolsSection {...props} />;
}
