// Where the advisor's child web view goes: the panel's host area, clipped to the panel and kept below the
// toolbar, in the page's CSS pixels; none when nothing of it is visible.
export interface Box {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

interface Rect {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

export function advisorViewBox(
  host: Rect,
  panel: Rect,
  toolbarBottom: number,
): Box | null {
  const left = Math.max(host.left, panel.left);
  const top = Math.max(host.top, panel.top, toolbarBottom);
  const right = Math.min(host.right, panel.right);
  const bottom = Math.min(host.bottom, panel.bottom);
  const width = right - left;
  const height = bottom - top;
  if (width < 1 || height < 1) return null;
  return {
    left: Math.max(0, Math.round(left)),
    top: Math.max(0, Math.round(top)),
    width: Math.round(width),
    height: Math.round(height),
  };
}

/** The provider's host name as shown to the user, so they see which site the view belongs to. */
export function providerHost(url: string): string {
  try {
    return new URL(url).host;
  } catch {
    return "";
  }
}
