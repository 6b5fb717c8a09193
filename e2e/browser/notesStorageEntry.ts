// What the browser storage test drives in the page.
export * from "../../apps/halvenmoor/storage/browserFolder";
