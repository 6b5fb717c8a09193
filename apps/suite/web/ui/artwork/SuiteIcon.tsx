import suiteIconUrl from "./suite-icon.svg";

// The suite icon: a dark rounded square with the star above the two halves.
export function SuiteIcon({ size, className }: { size: number; className?: string }) {
  return <img className={className ? `suite-icon ${className}` : "suite-icon"} src={suiteIconUrl} width={size} height={size} alt="" aria-hidden="true" />;
}
