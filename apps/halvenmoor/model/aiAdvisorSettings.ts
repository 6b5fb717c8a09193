// The AI advisor's provider list: outside chat web applications, shown in an isolated child web view.
import { isPlainMapping } from "../../universe/frontMatter";

export interface AiAdvisorProvider {
  readonly id: string;
  readonly name: string;
  readonly description?: string;
  readonly url: string;
  readonly enabled: boolean;
}

export interface AiAdvisorSettings {
  readonly providers: readonly AiAdvisorProvider[];
  readonly activeProviderId: string;
}

const provider = (
  id: string,
  name: string,
  description: string,
  url: string,
): AiAdvisorProvider => ({
  id,
  name,
  description,
  url,
  enabled: true,
});

export function defaultAiAdvisorSettings(): AiAdvisorSettings {
  return {
    providers: [
      provider(
        "chatgpt",
        "ChatGPT",
        "OpenAI's conversational workspace.",
        "https://chatgpt.com/",
      ),
      provider(
        "claude",
        "Claude",
        "Anthropic's conversational workspace.",
        "https://claude.ai/",
      ),
      provider(
        "gemini",
        "Gemini",
        "Google's Gemini web app.",
        "https://gemini.google.com/",
      ),
      provider(
        "deepseek",
        "DeepSeek",
        "DeepSeek's official chat workspace.",
        "https://chat.deepseek.com/",
      ),
      provider(
        "perplexity",
        "Perplexity",
        "Web-grounded conversational research.",
        "https://www.perplexity.ai/",
      ),
      provider(
        "mistral",
        "Mistral Vibe",
        "Mistral's Vibe chat workspace.",
        "https://chat.mistral.ai/",
      ),
      provider(
        "grok",
        "Grok",
        "xAI's conversational workspace.",
        "https://grok.com/",
      ),
      provider(
        "qwen",
        "Qwen",
        "Alibaba's Qwen chat workspace.",
        "https://chat.qwen.ai/",
      ),
    ],
    activeProviderId: "chatgpt",
  };
}

function webUrl(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  try {
    const url = new URL(value.trim());
    return url.protocol === "http:" || url.protocol === "https:"
      ? url.href
      : undefined;
  } catch {
    return undefined;
  }
}

export function normalizeAiAdvisorSettings(stored: unknown): AiAdvisorSettings {
  const source = isPlainMapping(stored) ? stored : {};
  const providers: AiAdvisorProvider[] = [];
  const seen = new Set<string>();
  for (const entry of Array.isArray(source.providers) ? source.providers : []) {
    if (
      !isPlainMapping(entry) ||
      typeof entry.id !== "string" ||
      typeof entry.name !== "string"
    )
      continue;
    const id = entry.id.trim();
    const name = entry.name.trim();
    const url = webUrl(entry.url);
    if (id === "" || name === "" || url === undefined || seen.has(id)) continue;
    seen.add(id);
    providers.push({
      id,
      name,
      ...(typeof entry.description === "string"
        ? { description: entry.description }
        : {}),
      url,
      enabled: entry.enabled !== false,
    });
  }
  if (providers.length === 0) return defaultAiAdvisorSettings();
  const active = providers.find(
    (item) => item.enabled && item.id === source.activeProviderId,
  );
  const fallback = providers.find((item) => item.enabled) ?? providers[0];
  return { providers, activeProviderId: (active ?? fallback).id };
}

/**
 * The provider list as the settings dialog edits it: entries are kept as typed (a link being typed
 * is not yet valid), so only a list that cannot be read at all falls back to the normalised one.
 */
export function editableAiAdvisorSettings(stored: unknown): AiAdvisorSettings {
  const source = isPlainMapping(stored) ? stored : {};
  const entries = Array.isArray(source.providers) ? source.providers : null;
  const readable =
    entries !== null &&
    entries.every(
      (entry) =>
        isPlainMapping(entry) &&
        typeof entry.id === "string" &&
        typeof entry.name === "string" &&
        typeof entry.url === "string",
    );
  if (!readable) return normalizeAiAdvisorSettings(stored);
  return {
    providers: (entries as Record<string, unknown>[]).map((entry) => ({
      id: entry.id as string,
      name: entry.name as string,
      ...(typeof entry.description === "string"
        ? { description: entry.description }
        : {}),
      url: entry.url as string,
      enabled: entry.enabled !== false,
    })),
    activeProviderId:
      typeof source.activeProviderId === "string"
        ? source.activeProviderId
        : "",
  };
}

/** The warning under a provider's link, if any. */
export function providerLinkWarning(url: string): string | null {
  if (webUrl(url) === undefined)
    return "Use a valid http(s) link before opening this provider.";
  if (url.trim().toLowerCase().startsWith("http://"))
    return "HTTP is unencrypted; use HTTPS except for local services.";
  return null;
}

export function updateAiAdvisorProvider(
  settings: AiAdvisorSettings,
  id: string,
  change: Partial<Pick<AiAdvisorProvider, "name" | "url" | "enabled">>,
): AiAdvisorSettings {
  return {
    ...settings,
    providers: settings.providers.map((item) =>
      item.id === id ? { ...item, ...change } : item,
    ),
  };
}

/** Removing the active provider makes the first enabled one left active, else the first left, else none. */
export function removeAiAdvisorProvider(
  settings: AiAdvisorSettings,
  id: string,
): AiAdvisorSettings {
  const providers = settings.providers.filter((item) => item.id !== id);
  if (settings.activeProviderId !== id) return { ...settings, providers };
  const next = providers.find((item) => item.enabled) ?? providers[0];
  return { providers, activeProviderId: next?.id ?? "" };
}

/** A new provider from the add form, or the form's error. */
export function addAiAdvisorProvider(
  settings: AiAdvisorSettings,
  name: string,
  url: string,
  nowMs: number,
): { readonly settings: AiAdvisorSettings } | { readonly error: string } {
  const trimmed = name.trim();
  const link = webUrl(url);
  if (trimmed === "" || link === undefined)
    return { error: "Enter a name and a valid http(s) URL." };
  const added: AiAdvisorProvider = {
    id: `custom-${nowMs}`,
    name: trimmed,
    url: link,
    enabled: true,
  };
  return {
    settings: {
      providers: [...settings.providers, added],
      activeProviderId: settings.providers.some(
        (item) => item.id === settings.activeProviderId,
      )
        ? settings.activeProviderId
        : added.id,
    },
  };
}
