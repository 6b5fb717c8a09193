// The reader's addresses: every page has one route, and every route ends with "/".

export const homeRoute = "/";
export const storyListRoute = "/stories/";
export const graphRoute = "/graph/";
export const timelineRoute = "/timeline/";
export const mapsRoute = "/maps/";

export function readerSlug(text: string): string {
  const slug = text
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9_-]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return slug === "" ? "entry" : slug;
}

export function entityRoute(type: string, id: string): string {
  return `/${readerSlug(type)}/${readerSlug(id)}/`;
}

export function storyRoute(storyId: string): string {
  return `${storyListRoute}${readerSlug(storyId)}/`;
}

export function sceneRoute(storyId: string, eventId: string): string {
  return `${storyListRoute}${readerSlug(storyId)}/${readerSlug(eventId)}/`;
}
