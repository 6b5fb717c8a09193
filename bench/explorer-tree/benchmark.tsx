// The explorer's tree work for the generated 10,000-note universe, one core in Node: the first view
// (shown tree, rows, the drawn window rendered to markup), every folder expanded, and opening one
// folder of 1,000 files. The window's own layout and paint are not part of these figures.
import { performance } from "node:perf_hooks";
import { renderToStaticMarkup } from "react-dom/server";
import { buildVaultIndex } from "../../apps/halvenmoor/model/vaultIndex";
import type { VaultFile } from "../../apps/universe/vaultSnapshot";
import {
  flattenRows,
  foldersToDepth,
  maxFolderDepth,
  visibleTree,
} from "../../apps/halvenmoor/explorer/model/explorerTree";
import {
  FileTreeView,
  type RowState,
} from "../../apps/halvenmoor/explorer/views/FileTreeView";
import { generateUniverse } from "../notes-index/generateUniverse";

const warmUpRuns = 3;
const timedRuns = 9;

function median(run: () => unknown): number {
  for (let i = 0; i < warmUpRuns; i += 1) run();
  const samples: number[] = [];
  for (let i = 0; i < timedRuns; i += 1) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return samples.sort((a, b) => a - b)[Math.floor(samples.length / 2)];
}

const snapshot = generateUniverse({ noteCount: 10_000 });
const big: VaultFile[] = Array.from({ length: 1000 }, (_, n) => ({
  relativePath: `Big/note-${String(n).padStart(4, "0")}.md`,
  absolutePath: "",
  content: `# Note ${n}\n`,
  binary: false,
  modifiedMs: 1,
}));
// Images beside the notes, as a universe with pictures has them: hiding them from the tree is measured too.
const images: VaultFile[] = snapshot.files.slice(0, 200).map((file) => ({
  relativePath: file.relativePath.replace(/\.md$/, ".png"),
  absolutePath: "",
  content: "",
  binary: true,
  modifiedMs: 1,
}));
const index = buildVaultIndex({
  ...snapshot,
  files: [...snapshot.files, ...big, ...images],
});
const options = {
  search: "",
  showHiddenOrvanel: false,
  focusedFolder: null,
  folderNotesEnabled: true,
  showImages: false,
};
const state: RowState = {
  selectedPath: null,
  selection: [],
  openPaths: new Set(),
  dirtyPaths: new Set(),
  favorites: [],
  icons: {},
  focusedFolder: null,
  tagColors: new Map(),
  folderNotesEnabled: true,
};
const noop = () => {};
const render = (rows: ReturnType<typeof flattenRows>) =>
  renderToStaticMarkup(
    <FileTreeView
      rows={rows}
      state={state}
      emptyText=""
      onActivate={noop}
      onMenu={noop}
      onToggleFavorite={noop}
      onToggleFocus={noop}
      onFolderNote={noop}
      onToggleExpanded={noop}
      onDrop={noop}
    />,
  );

const tree = visibleTree(index, options);
const everything = foldersToDepth(tree, maxFolderDepth(tree));
const allRows = flattenRows(tree, everything);

const firstView = median(() =>
  render(flattenRows(visibleTree(index, options), new Set())),
);
const allExpanded = median(() => render(flattenRows(tree, everything)));
const openBig = median(() => render(flattenRows(tree, new Set(["Big"]))));
const topRows = flattenRows(tree, new Set());
const renderOnly = median(() => render(topRows));
const treeOnly = median(() => visibleTree(index, options));
const allRowsOnly = median(() => flattenRows(tree, everything));
const drawn = (render(allRows).match(/role="treeitem"/g) ?? []).length;

console.log(
  `files ${index.files.length}, rows with every folder open ${allRows.length}, rows drawn ${drawn}`,
);
console.log(
  `first view (tree, rows, drawn window): ${firstView.toFixed(1)} ms`,
);
console.log(
  `  of which the shown tree ${treeOnly.toFixed(1)} ms, drawing the window ${renderOnly.toFixed(1)} ms`,
);
console.log(
  `every folder open (rows, drawn window): ${allExpanded.toFixed(1)} ms, of which the rows ${allRowsOnly.toFixed(1)} ms`,
);
console.log(
  `open a folder of 1,000 files (rows, drawn window): ${openBig.toFixed(1)} ms`,
);
