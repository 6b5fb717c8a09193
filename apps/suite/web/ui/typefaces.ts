// The primary typefaces the suite offers to every application.

export interface Typeface {
  readonly id: string;
  readonly label: string;
  readonly stack: string;
}

export const typefaces: readonly Typeface[] = [
  {
    id: "sans",
    label: "Sans serif",
    stack: 'Inter, ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif',
  },
  { id: "serif", label: "Serif editorial", stack: 'Georgia, "Times New Roman", serif' },
  { id: "humanist", label: "Humanist", stack: '"Avenir Next", Avenir, "Segoe UI", sans-serif' },
];

export function normalizePrimaryFont(value: unknown): string {
  return typefaces.find((typeface) => typeface.id === value)?.id ?? "sans";
}

export function typefaceStack(id: string): string {
  return (typefaces.find((typeface) => typeface.id === id) ?? typefaces[0]).stack;
}
