// What the browser storage test drives in the page.
export * from "../../apps/halvenmoor/storage/browserFolder";
export { getImageUrl, resetImageCache } from "../../apps/halvenmoor/storage/imageLoader";
