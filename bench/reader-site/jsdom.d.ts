// The one part of jsdom this benchmark uses; the package ships no type declarations of its own.
declare module "jsdom" {
  export class JSDOM {
    constructor(html?: string);
    readonly window: unknown;
  }
}
