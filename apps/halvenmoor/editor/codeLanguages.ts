// Languages for fenced code blocks, each loaded the first time a block names it.
import { LanguageDescription } from "@codemirror/language";

export const codeLanguages: readonly LanguageDescription[] = [
  LanguageDescription.of({
    name: "HTML",
    alias: ["html", "htm", "xhtml"],
    extensions: ["html", "htm"],
    load: () => import("@codemirror/lang-html").then((module) => module.html()),
  }),
  LanguageDescription.of({
    name: "CSS",
    alias: ["css"],
    extensions: ["css"],
    load: () => import("@codemirror/lang-css").then((module) => module.css()),
  }),
  LanguageDescription.of({
    name: "JavaScript",
    alias: ["javascript", "js", "mjs", "jsx", "ts", "typescript", "tsx"],
    extensions: ["js", "mjs", "jsx", "ts", "tsx"],
    load: () =>
      import("@codemirror/lang-javascript").then((module) =>
        module.javascript({ jsx: true, typescript: true }),
      ),
  }),
];
