import { AppIcon } from "../ui/appIcons";
import { SuiteIcon } from "../ui/artwork/SuiteIcon";
import { appDescriptors, type AppId } from "../ui/suiteApps";

export function SuiteTransition({ app }: { app: AppId }) {
  const descriptor = appDescriptors[app];
  return (
    <div
      role="status"
      aria-live="polite"
      aria-busy="true"
      aria-label={`Opening ${descriptor.name}`}
      className={`suite-transition suite-transition-${app}`}
    >
      <div className="suite-aura" />
      <div className="suite-brand-rings">
        <span />
        <span />
      </div>
      <div className="suite-overlay-content">
        <div className="suite-transition-row">
          <SuiteIcon className="suite-transition-suite-icon" size={64} />
          <span className="suite-transition-link" />
          <AppIcon app={app} size={64} />
        </div>
        <span className="suite-transition-kicker">Orvanel Vorne Suite</span>
        <h1>{descriptor.name}</h1>
        <p>{descriptor.descriptor}…</p>
      </div>
      <div className="suite-pulse" />
    </div>
  );
}
