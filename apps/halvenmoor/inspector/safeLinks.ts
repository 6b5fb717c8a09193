// Links from property values go out only as web, mail and telephone addresses, and only through the opener.
import { openExternalUrl } from "../../suite/web/hostServices";

const allowedSchemes = new Set(["http:", "https:", "mailto:", "tel:"]);

export function isSafeLink(href: string): boolean {
  try {
    return allowedSchemes.has(new URL(href.trim()).protocol);
  } catch {
    return false;
  }
}

export function openSafeLink(href: string): void {
  if (isSafeLink(href)) void openExternalUrl(href.trim());
}
