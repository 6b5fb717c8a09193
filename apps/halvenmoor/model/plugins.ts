// The plugin registry and the rules that switch plugins on and off.
import { isPlainMapping } from "../../universe/frontMatter";

export type PluginCategory =
  "editor" | "navigation" | "visual" | "integration" | "runtime-adapter";
export type PluginStatus = "core" | "available" | "planned";
export type PluginRisk = "low" | "medium" | "high";

export interface PluginDefinition {
  readonly id: string;
  readonly name: string;
  readonly description: string;
  readonly category: PluginCategory;
  readonly status: PluginStatus;
  readonly scope: "halvenmoor" | "orvanel-runtime";
  readonly defaultEnabled: boolean;
  readonly configurable: boolean;
  readonly risk: PluginRisk;
}

export interface PluginSettings {
  readonly enabled: Readonly<Record<string, boolean>>;
}

const engineAdapterDescription =
  "Planned engine adapter for runtime packages exported by Brindlewick.";

const pluginRegistry: readonly PluginDefinition[] = [
  {
    id: "wikilinks",
    name: "Wikilinks",
    description: "Resolves and opens [[note links]] inside the write editor.",
    category: "navigation",
    status: "core",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: false,
    risk: "high",
  },
  {
    id: "footnotes",
    name: "Footnotes",
    description: "Styles Markdown footnote references while writing.",
    category: "editor",
    status: "core",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: false,
    risk: "medium",
  },
  {
    id: "code-folding",
    name: "Code Folding",
    description:
      "Adds fold gutters and folding keybindings for structured Markdown.",
    category: "editor",
    status: "core",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: false,
    risk: "medium",
  },
  {
    id: "font-family-rendering",
    name: "Font Family Rendering",
    description: "Renders portable font-family spans in Write mode.",
    category: "visual",
    status: "available",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: true,
    risk: "low",
  },
  {
    id: "image-rendering",
    name: "Image Rendering",
    description:
      "Renders standard Markdown images inline in Write mode (live preview).",
    category: "visual",
    status: "available",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: true,
    risk: "low",
  },
  {
    id: "document-header",
    name: "Document Header",
    description: "Shows a lightweight document title header inside Write mode.",
    category: "visual",
    status: "available",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: true,
    risk: "low",
  },
  {
    id: "table-tools",
    name: "Table Tools",
    description:
      "Creates and highlights portable GitHub-Flavored Markdown tables in Write mode.",
    category: "visual",
    status: "available",
    scope: "halvenmoor",
    defaultEnabled: true,
    configurable: true,
    risk: "low",
  },
  {
    id: "unity-adapter",
    name: "Unity Adapter",
    description: engineAdapterDescription,
    category: "runtime-adapter",
    status: "planned",
    scope: "orvanel-runtime",
    defaultEnabled: false,
    configurable: false,
    risk: "medium",
  },
  {
    id: "godot-adapter",
    name: "Godot Adapter",
    description: engineAdapterDescription,
    category: "runtime-adapter",
    status: "planned",
    scope: "orvanel-runtime",
    defaultEnabled: false,
    configurable: false,
    risk: "medium",
  },
  {
    id: "unreal-adapter",
    name: "Unreal Adapter",
    description: engineAdapterDescription,
    category: "runtime-adapter",
    status: "planned",
    scope: "orvanel-runtime",
    defaultEnabled: false,
    configurable: false,
    risk: "medium",
  },
  {
    id: "ai-advisor",
    name: "AI Advisor",
    description:
      "Opens isolated provider webviews for ChatGPT, Claude, Gemini, DeepSeek, and more.",
    category: "integration",
    status: "available",
    scope: "halvenmoor",
    defaultEnabled: false,
    configurable: true,
    risk: "high",
  },
];

export function getPluginRegistry(): readonly PluginDefinition[] {
  return pluginRegistry;
}

const pluginsById = new Map(
  pluginRegistry.map((plugin) => [plugin.id, plugin]),
);

export function findPlugin(id: string): PluginDefinition | undefined {
  return pluginsById.get(id);
}

const categoryLabels: Readonly<Record<PluginCategory, string>> = {
  editor: "Editor",
  navigation: "Navigation",
  visual: "Visual",
  integration: "Integrations",
  "runtime-adapter": "Runtime Adapters",
};

export function pluginCategoryLabel(category: PluginCategory): string {
  return categoryLabels[category];
}

export function defaultPluginSettings(): PluginSettings {
  return {
    enabled: Object.fromEntries(
      pluginRegistry.map((plugin) => [plugin.id, plugin.defaultEnabled]),
    ),
  };
}

export function normalizePluginSettings(stored?: unknown): PluginSettings {
  const storedEnabled =
    isPlainMapping(stored) && isPlainMapping(stored.enabled)
      ? stored.enabled
      : {};
  return {
    enabled: {
      ...defaultPluginSettings().enabled,
      ...(storedEnabled as Record<string, boolean>),
    },
  };
}

export function isPluginEnabled(
  settings: PluginSettings,
  id: string,
  extraCondition = true,
): boolean {
  const plugin = pluginsById.get(id);
  if (!plugin || plugin.status === "planned") return false;
  if (plugin.status === "core" && !plugin.configurable) return extraCondition;
  const stored = Object.hasOwn(settings.enabled, id)
    ? settings.enabled[id]
    : undefined;
  return (
    (typeof stored === "boolean" ? stored : plugin.defaultEnabled) &&
    extraCondition
  );
}
