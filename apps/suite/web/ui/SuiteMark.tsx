// The suite's mark without its ground: the four-pointed star above the two anvil-like halves, blue
// at left and amber at right. `tone` picks the variant that reads on dark or light backgrounds.
export function SuiteMark({ size = 32, tone = "dark" }: { size?: number; tone?: "dark" | "light" }) {
  const dark = tone === "dark";
  return (
    <svg className={`suite-mark suite-mark-${tone}`} width={size} height={size} viewBox="182 120 660 660" aria-hidden="true">
      <path d="M512 132 C530 268 556 310 694 330 C556 350 530 392 512 528 C494 392 468 350 330 330 C468 310 494 268 512 132 Z" fill={dark ? "#f7f9ff" : "#1d2433"} />
      <path d="M196 604 C258 598 318 574 384 566 L500 566 L500 762 L336 762 L336 742 C392 730 414 706 416 668 L416 648 L384 648 C300 644 236 630 196 604 Z" fill={dark ? "#8ec0f8" : "#3f7ed8"} />
      <path d="M196 604 C258 598 318 574 384 566 L500 566 L500 762 L336 762 L336 742 C392 730 414 706 416 668 L416 648 L384 648 C300 644 236 630 196 604 Z" fill={dark ? "#f5d085" : "#df9a2e"} transform="translate(1024 0) scale(-1 1)" />
    </svg>
  );
}
