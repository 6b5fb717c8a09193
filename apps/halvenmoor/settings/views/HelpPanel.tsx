// "Help & Docs": the way back to the onboarding guide.
export function HelpPanel({ onResetOnboarding }: { onResetOnboarding?(): void }) {
  return (
    <section className="hm-settings-panel settings-panel">
      <h2>Help &amp; Documentation</h2>
      <p>Get started with Halvenmoor or reset the onboarding guide.</p>
      <button type="button" disabled={!onResetOnboarding} onClick={() => onResetOnboarding?.()}>
        Restart Onboarding
      </button>
    </section>
  );
}
