// The reader's addresses: every page has one route, and every route ends with "/".
import { readerSlug } from "../../universe/slug";

export const homeRoute = "/";
export const storyListRoute = "/stories/";
export const graphRoute = "/graph/";
export const timelineRoute = "/timeline/";
export const mapsRoute = "/maps/";

export { readerSlug };

export function entityRoute(type: string, id: string): string {
  return `/${readerSlug(type)}/${readerSlug(id)}/`;
}

export function storyRoute(storyId: string): string {
  return `${storyListRoute}${readerSlug(storyId)}/`;
}

export function sceneRoute(storyId: string, eventId: string): string {
  return `${storyListRoute}${readerSlug(storyId)}/${readerSlug(eventId)}/`;
}
