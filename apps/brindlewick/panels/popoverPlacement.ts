/** Where a popover of `size` opens under the button whose box is `anchor`: 4 px below it, right edges
 * aligned, kept `margin` px inside the window. */
export function placeBelowAnchor(
  anchor: { readonly right: number; readonly bottom: number },
  size: { readonly width: number; readonly height: number },
  viewport: { readonly width: number; readonly height: number },
  margin = 8,
): { readonly left: number; readonly top: number } {
  const clamp = (value: number, max: number) =>
    Math.max(margin, Math.min(value, max));
  return {
    left: clamp(
      anchor.right - size.width,
      viewport.width - size.width - margin,
    ),
    top: clamp(anchor.bottom + 4, viewport.height - size.height - margin),
  };
}
