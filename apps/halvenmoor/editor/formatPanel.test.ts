import { describe, expect, it } from "vitest";
import { stateOf } from "./editorState.test-helpers";
import { elementIndex, type ElementKind } from "./elementIndex";
import { actionGroups, actionText, commitText, initialFields, panelActions, type PanelActionId } from "./formatPanel";

function element(text: string, kind: ElementKind) {
  const found = elementIndex(stateOf(text)).elements.find((entry) => entry.kind === kind);
  if (!found) throw new Error(`no ${kind} in ${text}`);
  return found;
}

describe("format panel commits", () => {
  it.each([
    ["[[Kela]]", "wikilink", { text: "the keeper" }, "[[Kela|the keeper]]"],
    ["[[Kela|keeper]]", "wikilink", { text: "Kela" }, "[[Kela]]"],
    ["[[Kela|keeper]]", "wikilink", { target: "  " }, null],
    ["[[Kela]]", "wikilink", {}, null],
    ["[gate](https://a.example)", "link", { text: " " }, "[https://a.example](https://a.example)"],
    ["[gate](https://a.example)", "link", { target: "https://b.example " }, "[gate](https://b.example)"],
    ["![Map](maps/ash%20map.png)", "image", { width: 40, align: "right" }, '![Map](maps/ash%20map.png "hm:width=40;align=right")'],
  ] as const)("%s with %j writes %j", (text, kind, change, expected) => {
    const found = element(text, kind);
    expect(commitText(found, { ...initialFields(found), ...change })).toBe(expected);
  });
});

describe("format panel actions", () => {
  it.each<[string, ElementKind, PanelActionId, string]>([
    ["[[Kela|keeper]]", "wikilink", "unlink", "keeper"],
    ["some **ash** here", "bold", "remove-formatting", "ash"],
    ["## Gate", "heading", "h3", "### Gate"],
    ["## Gate", "heading", "turn-into-text", "Gate"],
    ["  - [ ] water", "task", "toggle-task", "  - [x] water"],
    ["- [X] water", "task", "toggle-task", "- [ ] water"],
    ["  - item", "list", "turn-into-text", "  item"],
    ["| a | b |\n| --- | --- |\n| 1 | 2 |", "table", "turn-into-text", "a\tb\n1\t2"],
  ])("%j %s %s gives %j", (text, kind, action, expected) => {
    const found = element(text, kind);
    expect(actionText(found, action, initialFields(found))).toBe(expected);
  });

  it("offers Open note only while the destination resolves and always ends with Open in Source", () => {
    const link = element("[[Kela]]", "wikilink");
    expect(panelActions(link, true).map((a) => a.label)).toEqual(["Open note", "Copy", "Unlink", "Open in Source"]);
    expect(panelActions(link, false).map((a) => a.label)).toEqual(["Copy", "Unlink", "Open in Source"]);
    expect(panelActions(element("## Gate", "heading"), false).find((a) => a.pressed)?.label).toBe("H2");
  });

  it("groups the heading levels under one name, the other actions alone", () => {
    const groups = actionGroups(panelActions(element("## Gate", "heading"), false));
    expect(groups.map((group) => [group.name, group.actions.map((a) => a.label)])).toEqual([
      ["Heading level", ["H1", "H2", "H3"]],
      [undefined, ["Turn into text"]],
      [undefined, ["Open in Source"]],
    ]);
  });
});
