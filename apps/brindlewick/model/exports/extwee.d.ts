// The Twine archive reader ships its types outside its package exports; the tests need this much of them.
declare module "extwee" {
  export interface ExtweePassage {
    readonly name: string;
    readonly tags: string[];
    readonly metadata: Record<string, unknown>;
    readonly text: string;
  }
  export interface ExtweeStory {
    readonly name: string;
    readonly IFID: string;
    readonly start: string;
    readonly format: string;
    readonly formatVersion: string;
    readonly creator: string;
    readonly passages: ExtweePassage[];
  }
  export function parseTwine2HTML(content: string): ExtweeStory;
}
