// The settings dialog's "AI Advisor" section: the providers the advisor offers, edited in place.
import { ShieldCheck } from "lucide-react";
import "./aiAdvisor.css";
import { useState } from "react";
import {
  addAiAdvisorProvider,
  providerLinkWarning,
  removeAiAdvisorProvider,
  updateAiAdvisorProvider,
  type AiAdvisorSettings,
} from "../model/aiAdvisorSettings";

export function AiAdvisorSettingsPanel({
  value,
  onChange,
}: {
  readonly value: AiAdvisorSettings;
  onChange(next: AiAdvisorSettings): void;
}) {
  const [name, setName] = useState("");
  const [url, setUrl] = useState("");
  const [error, setError] = useState<string | null>(null);
  const add = () => {
    const added = addAiAdvisorProvider(value, name, url, Date.now());
    if ("error" in added) {
      setError(added.error);
      return;
    }
    onChange(added.settings);
    setName("");
    setUrl("");
    setError(null);
  };
  return (
    <div className="settings-panel hm-advisor-settings ai-advisor-settings-panel">
      <h2>AI Advisor providers</h2>
      <p className="settings-description">
        Choose which web providers appear in the Advisor tab.
      </p>
      <p className="hm-advisor-settings-note settings-security-note">
        <ShieldCheck size={15} aria-hidden="true" /> Halvenmoor stores only
        provider names, links, enabled state, and your selected provider. It
        does not store passwords, cookies, API keys, or chat content.
      </p>
      {value.providers.map((provider) => {
        const warning = providerLinkWarning(provider.url);
        return (
          <section
            key={provider.id}
            className="hm-advisor-provider ai-provider-config-card"
            aria-label={provider.name || "provider"}
          >
            <label>
              <span>Name</span>
              <input
                className="vorne-input"
                value={provider.name}
                onChange={(event) =>
                  onChange(
                    updateAiAdvisorProvider(value, provider.id, {
                      name: event.target.value,
                    }),
                  )
                }
              />
            </label>
            <label>
              <span>Web link</span>
              <input
                className="vorne-input"
                type="url"
                spellCheck={false}
                value={provider.url}
                onChange={(event) =>
                  onChange(
                    updateAiAdvisorProvider(value, provider.id, {
                      url: event.target.value,
                    }),
                  )
                }
              />
            </label>
            {warning && (
              <p className="hm-advisor-provider-warning settings-inline-warning">
                {warning}
              </p>
            )}
            <label className="hm-advisor-provider-enabled ai-provider-enabled-toggle">
              <input
                type="checkbox"
                checked={provider.enabled}
                onChange={(event) =>
                  onChange(
                    updateAiAdvisorProvider(value, provider.id, {
                      enabled: event.target.checked,
                    }),
                  )
                }
              />{" "}
              Enabled
            </label>
            <button
              type="button"
              className="vorne-button destructive"
              onClick={() =>
                onChange(removeAiAdvisorProvider(value, provider.id))
              }
            >
              Remove {provider.name.trim() || "provider"}
            </button>
          </section>
        );
      })}
      <section className="hm-advisor-add ai-provider-add-card">
        <h3>Add provider</h3>
        <p>Any http(s) chat, research, or local web service can be added.</p>
        <input
          className="vorne-input"
          aria-label="New provider name"
          placeholder="Provider name"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
        <input
          className="vorne-input"
          type="url"
          spellCheck={false}
          aria-label="New provider URL"
          placeholder="https://"
          value={url}
          onChange={(event) => setUrl(event.target.value)}
        />
        <button type="button" className="vorne-button" onClick={add}>
          Add
        </button>
        {error && (
          <p className="hm-advisor-provider-warning settings-inline-warning">
            {error}
          </p>
        )}
      </section>
    </div>
  );
}
