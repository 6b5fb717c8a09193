import { AppIcon } from "../ui/appIcons";
import { SuiteMark } from "../ui/SuiteMark";
import { appDescriptors, type AppId } from "../ui/suiteApps";

export function SuiteIntro({ app }: { app: AppId | null }) {
  const descriptor = app ? appDescriptors[app] : null;
  return (
    <div
      role="status"
      aria-live="polite"
      aria-busy="true"
      aria-label={descriptor ? `Opening ${descriptor.name}` : "Opening Orvanel Vorne"}
      className={`suite-intro suite-intro-${app ?? "vorne"}`}
    >
      <div className="suite-aura" />
      <div className="suite-brand-rings">
        <span />
        <span />
      </div>
      <div className="suite-overlay-content">
        <span className="suite-intro-mark">
          <SuiteMark size={96} tone="dark" />
        </span>
        {app && descriptor && (
          <>
            <div className="suite-intro-divider" />
            <AppIcon app={app} size={68} />
            <h1>{descriptor.name}</h1>
            <p>{descriptor.descriptor}…</p>
          </>
        )}
      </div>
      <div className="suite-pulse" />
    </div>
  );
}
