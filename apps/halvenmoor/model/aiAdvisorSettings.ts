// The AI advisor's provider list: outside chat web applications, shown in an isolated child web view.
import { isPlainMapping } from "./frontMatter";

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

const provider = (id: string, name: string, description: string, url: string): AiAdvisorProvider => ({
  id,
  name,
  description,
  url,
  enabled: true,
});

export function defaultAiAdvisorSettings(): AiAdvisorSettings {
  return {
    providers: [
      provider("chatgpt", "ChatGPT", "OpenAI's conversational workspace.", "https://chatgpt.com/"),
      provider("claude", "Claude", "Anthropic's conversational workspace.", "https://claude.ai/"),
      provider("gemini", "Gemini", "Google's Gemini web app.", "https://gemini.google.com/"),
      provider("deepseek", "DeepSeek", "DeepSeek's official chat workspace.", "https://chat.deepseek.com/"),
      provider("perplexity", "Perplexity", "Web-grounded conversational research.", "https://www.perplexity.ai/"),
      provider("mistral", "Mistral Vibe", "Mistral's Vibe chat workspace.", "https://chat.mistral.ai/"),
      provider("grok", "Grok", "xAI's conversational workspace.", "https://grok.com/"),
      provider("qwen", "Qwen", "Alibaba's Qwen chat workspace.", "https://chat.qwen.ai/"),
    ],
    activeProviderId: "chatgpt",
  };
}

function webUrl(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  try {
    const url = new URL(value.trim());
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : undefined;
  } catch {
    return undefined;
  }
}

export function normalizeAiAdvisorSettings(stored: unknown): AiAdvisorSettings {
  const source = isPlainMapping(stored) ? stored : {};
  const providers: AiAdvisorProvider[] = [];
  const seen = new Set<string>();
  for (const entry of Array.isArray(source.providers) ? source.providers : []) {
    if (!isPlainMapping(entry) || typeof entry.id !== "string" || typeof entry.name !== "string") continue;
    const id = entry.id.trim();
    const name = entry.name.trim();
    const url = webUrl(entry.url);
    if (id === "" || name === "" || url === undefined || seen.has(id)) continue;
    seen.add(id);
    providers.push({
      id,
      name,
      ...(typeof entry.description === "string" ? { description: entry.description } : {}),
      url,
      enabled: entry.enabled !== false,
    });
  }
  if (providers.length === 0) return defaultAiAdvisorSettings();
  const active = providers.find((item) => item.enabled && item.id === source.activeProviderId);
  const fallback = providers.find((item) => item.enabled) ?? providers[0];
  return { providers, activeProviderId: (active ?? fallback).id };
}
