// Fills `{{name}}` placeholders of the template: only the first occurrence of each, as plain text.
// One pass over the template, so a value that itself contains a placeholder is left as written.
export function fillText(template: string, values: Readonly<Record<string, string | number>>): string {
  const filled = new Set<string>();
  return template.replace(/\{\{(\w+)\}\}/g, (placeholder, name: string) => {
    if (filled.has(name) || !Object.hasOwn(values, name)) return placeholder;
    filled.add(name);
    return String(values[name]);
  });
}
