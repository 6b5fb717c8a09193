// The line diff shown for a change set that carries none: lines compared by position, not aligned.
export function positionalLineDiff(oldText: string, newText: string): string {
  const oldLines = oldText.replace(/\r\n/g, "\n").split("\n");
  const newLines = newText.replace(/\r\n/g, "\n").split("\n");
  const output: string[] = [];
  for (let index = 0; index < Math.max(oldLines.length, newLines.length); index += 1) {
    const before = index < oldLines.length ? oldLines[index] : undefined;
    const after = index < newLines.length ? newLines[index] : undefined;
    if (before === after) output.push(` ${before}`);
    else {
      if (before !== undefined) output.push(`-${before}`);
      if (after !== undefined) output.push(`+${after}`);
    }
  }
  return output.join("\n");
}
