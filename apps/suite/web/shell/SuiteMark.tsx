// The suite's mark: a four-pointed star above two halves, blue at left and amber at right.
// `tone` picks the variant for dark or light backgrounds.
export function SuiteMark({ size = 32, tone = "dark" }: { size?: number; tone?: "dark" | "light" }) {
  const star = tone === "dark" ? "#f7f9ff" : "#1d2433";
  return (
    <svg className={`suite-mark suite-mark-${tone}`} width={size} height={size} viewBox="0 0 64 64" aria-hidden="true">
      <path d="M32 4 L36 20 L52 24 L36 28 L32 44 L28 28 L12 24 L28 20 Z" fill={star} />
      <path d="M10 46 H30 V58 H16 Q10 58 10 52 Z" fill="#5b9cf0" />
      <path d="M34 46 H54 V52 Q54 58 48 58 H34 Z" fill="#f0b64d" />
    </svg>
  );
}
