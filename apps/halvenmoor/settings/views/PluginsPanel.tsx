// "Plugins": the registry by category, filtered by name or description, each with its switch.
import { useState } from "react";
import { pluginEditorCondition, type EditorSettings } from "../../model/notesSettings";
import {
  getPluginRegistry,
  isPluginEnabled,
  pluginCategoryLabel,
  type PluginCategory,
  type PluginDefinition,
  type PluginSettings,
} from "../../model/plugins";

const categories: readonly PluginCategory[] = [
  "navigation",
  "editor",
  "visual",
  "integration",
  "runtime-adapter",
];

const statusLabel = (plugin: PluginDefinition) =>
  plugin.status === "planned" ? "Planned" : plugin.status === "core" ? "Core" : "Optional";

export interface PluginsPanelProps {
  readonly plugins: PluginSettings;
  readonly editor: EditorSettings;
  onToggle(id: string, enabled: boolean): void;
}

export function PluginsPanel(props: PluginsPanelProps) {
  const [filter, setFilter] = useState("");
  const wanted = filter.toLowerCase();
  const registry = getPluginRegistry();
  return (
    <section className="hm-settings-panel hm-plugins-panel settings-panel plugin-manager-list">
      <h2>Plugins</h2>
      <p>Manage Halvenmoor editor plugins and preview planned Orvanel runtime adapters.</p>
      <label className="hm-settings-row plugin-card-main">
        <span>Filter plugins</span>
        <input
          type="search"
          placeholder="Search plugins"
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
        />
      </label>
      {categories.map((category) => {
        const shown = registry.filter(
          (plugin) =>
            plugin.category === category &&
            (plugin.name.toLowerCase().includes(wanted) ||
              plugin.description.toLowerCase().includes(wanted)),
        );
        if (shown.length === 0) return null;
        return (
          <div key={category} className="hm-plugin-category plugin-category">
            <h3>{pluginCategoryLabel(category)}</h3>
            {shown.map((plugin) => {
              const enabled = isPluginEnabled(
                props.plugins,
                plugin.id,
                pluginEditorCondition(props.editor, plugin.id),
              );
              const stored = props.plugins.enabled[plugin.id] ?? plugin.defaultEnabled;
              const locked = !plugin.configurable || plugin.status === "planned";
              return (
                <article key={plugin.id} className="hm-plugin-card plugin-card" data-plugin-id={plugin.id}>
                  <header>
                    <strong>{plugin.name}</strong>
                    <span className="hm-plugin-status plugin-toggle">{statusLabel(plugin)}</span>
                    <span className="hm-plugin-state plugin-badge">{enabled ? "Enabled" : "Disabled"}</span>
                  </header>
                  <p>{plugin.description}</p>
                  {plugin.status === "planned" && (
                    <p>Documentation only for now. Engine adapters are not installed or executed in v1.</p>
                  )}
                  {plugin.status === "core" && (
                    <p>Core plugin. Protected to keep editing and navigation behavior stable.</p>
                  )}
                  <label>
                    <input
                      type="checkbox"
                      role="switch"
                      checked={locked ? enabled : stored}
                      disabled={locked}
                      onChange={(event) => props.onToggle(plugin.id, event.target.checked)}
                    />
                    <span>{plugin.configurable ? "Active" : "Locked"}</span>
                  </label>
                </article>
              );
            })}
          </div>
        );
      })}
    </section>
  );
}
