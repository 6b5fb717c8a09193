// Edits of the universe's tag taxonomy: ids come from the trimmed label and never collide with a taken one.
import type { TagNode } from "../model/propertiesConfig";

function allIds(nodes: readonly TagNode[]): string[] {
  return nodes.flatMap((node) => [node.id, ...allIds(node.children)]);
}

/** The label in lower case with runs of white space as "-", made unique with "-2", "-3" … */
export function uniqueTagId(
  text: string,
  nodes: readonly TagNode[],
  prefix = "",
): string {
  const base = prefix + text.trim().toLowerCase().replace(/\s+/g, "-");
  const taken = new Set(allIds(nodes));
  if (!taken.has(base)) return base;
  for (let n = 2; ; n += 1)
    if (!taken.has(`${base}-${n}`)) return `${base}-${n}`;
}

export function addRootTag(
  nodes: readonly TagNode[],
  text: string,
): readonly TagNode[] {
  const label = text.trim();
  if (label === "") return nodes;
  return [
    ...nodes,
    { id: uniqueTagId(label, nodes), label, fullPath: label, children: [] },
  ];
}

function mapNodes(
  nodes: readonly TagNode[],
  change: (node: TagNode) => TagNode | undefined,
): TagNode[] {
  return nodes.flatMap((node) => {
    const changed = change(node);
    return changed
      ? [{ ...changed, children: mapNodes(changed.children, change) }]
      : [];
  });
}

export function addChildTag(
  nodes: readonly TagNode[],
  parentId: string,
  text: string,
): readonly TagNode[] {
  const label = text.trim();
  if (label === "") return nodes;
  return mapNodes(nodes, (node) =>
    node.id === parentId
      ? {
          ...node,
          children: [
            ...node.children,
            {
              id: uniqueTagId(label, nodes, `${node.id}-`),
              label,
              fullPath: `${node.fullPath}/${label}`,
              children: [],
              parentId: node.id,
            },
          ],
        }
      : node,
  );
}

export function editTag(
  nodes: readonly TagNode[],
  id: string,
  label: string,
  color: string,
): readonly TagNode[] {
  return mapNodes(nodes, (node) => {
    if (node.id !== id) return node;
    const { color: _old, ...rest } = node;
    const next = { ...rest, label: label.trim() || node.label };
    return color.trim() === "" ? next : { ...next, color: color.trim() };
  });
}

export function deleteTag(
  nodes: readonly TagNode[],
  id: string,
): readonly TagNode[] {
  return mapNodes(nodes, (node) => (node.id === id ? undefined : node));
}
