// The AI advisor panel: a provider's chat site in an isolated child web view over the panel's host area.
import { ExternalLink, ShieldCheck } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { openExternalUrl } from "../../suite/web/hostServices";
import { isDesktopApp } from "../../suite/web/ui/platform";
import type {
  AiAdvisorProvider,
  AiAdvisorSettings,
} from "../model/aiAdvisorSettings";
import { advisorViewBox, providerHost } from "./advisorPlacement";
import {
  closeAdvisorView,
  createAdvisorView,
  placeAdvisorView,
} from "./advisorView";
import "./aiAdvisor.css";

export interface AiAdvisorPanelProps {
  settings: AiAdvisorSettings;
  onChange(settings: AiAdvisorSettings): void;
}

const isWebUrl = (url: string) =>
  providerHost(url) !== "" && /^https?:/i.test(url);
const message = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

export function shownProviders(
  settings: AiAdvisorSettings,
): AiAdvisorProvider[] {
  return settings.providers.filter(
    (provider) => provider.enabled && isWebUrl(provider.url),
  );
}

export function AiAdvisorPanel({ settings, onChange }: AiAdvisorPanelProps) {
  const providers = shownProviders(settings);
  const active =
    providers.find((provider) => provider.id === settings.activeProviderId) ??
    providers[0];
  const [error, setError] = useState<string | null>(null);
  const panelRef = useRef<HTMLElement>(null);
  const toolbarRef = useRef<HTMLDivElement>(null);
  const hostRef = useRef<HTMLDivElement>(null);
  const desktop = isDesktopApp();
  const url = active?.url;

  const openOutside = () => {
    if (!active) return;
    openExternalUrl(active.url).catch((failure) => setError(message(failure)));
  };

  // One child view per provider address: the old one is closed before the new one is made.
  useEffect(() => {
    if (!desktop || !url) return;
    let cancelled = false;
    let frame = 0;
    const place = () => {
      const host = hostRef.current?.getBoundingClientRect();
      const panel = panelRef.current?.getBoundingClientRect();
      const toolbar = toolbarRef.current?.getBoundingClientRect();
      if (!host || !panel || cancelled) return;
      placeAdvisorView(
        advisorViewBox(host, panel, toolbar?.bottom ?? host.top),
      ).catch((failure) => !cancelled && setError(message(failure)));
    };
    const observer = new ResizeObserver(place);
    void (async () => {
      await closeAdvisorView();
      if (cancelled) return;
      try {
        await createAdvisorView(url);
      } catch (failure) {
        if (!cancelled) setError(message(failure));
        return;
      }
      if (cancelled) {
        await closeAdvisorView();
        return;
      }
      place();
      frame = requestAnimationFrame(place);
      if (hostRef.current) observer.observe(hostRef.current);
      window.addEventListener("resize", place);
    })();
    return () => {
      cancelled = true;
      cancelAnimationFrame(frame);
      observer.disconnect();
      window.removeEventListener("resize", place);
      void closeAdvisorView();
    };
  }, [desktop, url]);

  const name = active?.name;
  return (
    <section
      ref={panelRef}
      className="ai-advisor-panel"
      role="region"
      aria-label="AI Advisor"
    >
      <div ref={toolbarRef} className="ai-advisor-toolbar">
        <label className="ai-advisor-provider-control">
          Provider
          <select
            value={active?.id ?? ""}
            disabled={providers.length === 0}
            onChange={(event) => {
              setError(null);
              onChange({ ...settings, activeProviderId: event.target.value });
            }}
          >
            {providers.map((provider) => (
              <option key={provider.id} value={provider.id}>
                {provider.name}
              </option>
            ))}
          </select>
        </label>
        {active && (
          <span className="ai-advisor-host" data-provider-host>
            {providerHost(active.url)}
          </span>
        )}
        <span
          className="ai-advisor-privacy-note"
          title="Halvenmoor does not send vault data to this webview."
        >
          <ShieldCheck size={14} aria-hidden="true" /> Vault isolated
        </span>
        <button
          type="button"
          className="ai-advisor-open-button"
          aria-label={
            name ? `Open ${name} externally` : "Open provider externally"
          }
          title={name ? `Open ${name} externally` : "Open provider externally"}
          disabled={!active}
          onClick={openOutside}
        >
          <ExternalLink size={14} aria-hidden="true" />
        </button>
      </div>
      <div ref={hostRef} className="ai-advisor-webview-host">
        {!active ? (
          <div className="ai-advisor-browser-fallback">
            <p>No enabled providers are configured.</p>
            <p>Open Settings → AI Advisor to add or enable one.</p>
          </div>
        ) : error !== null ? (
          <div className="ai-advisor-browser-fallback" role="alert">
            <p>Could not load {active.name} inside Halvenmoor.</p>
            <p>{error}</p>
            <button type="button" onClick={openOutside}>
              Open externally
            </button>
          </div>
        ) : !desktop ? (
          <div className="ai-advisor-browser-fallback">
            <p>Embedded provider web views need the desktop application.</p>
            <button type="button" onClick={openOutside}>
              Open {active.name}
            </button>
          </div>
        ) : null}
      </div>
    </section>
  );
}
