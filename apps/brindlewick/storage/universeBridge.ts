/** The story application's whole interface to a universe: desktop commands or a browser folder handle. */
import { hostBridge, type VorneIpc } from "../../suite/web/hostBridge";
import type { StoryProject } from "../model/project";
import { MANIFEST_PATH, workingCopyPath } from "../../universe/storyLayout";
import { toJsonText } from "../../universe/jsonText";
import { browserFileExists, scanBrowserUniverse, writeBrowserUniverseFile, type FolderHandle } from "./browserFolder";
import { createDemoUniverse } from "./demoUniverse";
import { saveStoryFiles, type StorySaveResult, type UniverseFilesWriter, type WriteResult } from "./storySave";
import {
  buildStoryWorkspace,
  type LoadedManifest,
  type StoryCanonIndexView,
  type StoryUniverseReaders,
  type StoryWorkspace,
  type UniverseReadResult,
} from "./storyWorkspace";
import { STORY_DEFAULT_PROPERTIES_PATH, storyDefaultPropertiesText } from "./storyDefaultProperties";

export interface OpenedUniverse<CanonIndex extends StoryCanonIndexView = StoryCanonIndexView> {
  readonly workspace: StoryWorkspace<CanonIndex>;
  readonly path: string;
  readonly files: UniverseReadResult["files"];
}

export interface BridgeStatus {
  readonly ok: boolean;
  readonly runtime: string;
  readonly message: string;
}

/** What the page offers for picking a folder; absent outside a browser. */
export interface BrowserPage {
  readonly showDirectoryPicker?: (options?: { mode?: "read" | "readwrite" }) => Promise<FolderHandle>;
  readonly userAgent?: string;
  readonly locale?: string;
}

export interface UniverseBridgeOptions<CanonIndex extends StoryCanonIndexView> {
  readonly readers: StoryUniverseReaders<CanonIndex>;
  readonly bridge?: () => VorneIpc | undefined;
  readonly page?: () => BrowserPage | undefined;
}

const BROWSER_PREFIX = "browser:";
const RECOMMENDATION = "Use Chrome, Edge or Brave, or the Orvanel Brindlewick desktop app.";
/** `createOnly`: refuse a path that already holds a file, for writers that never read it. */
export interface UniverseWriteOptions {
  readonly createOnly?: boolean;
}

export const UNIVERSE_FILE_EXISTS = "A file already exists at this universe path.";

export const LOST_BROWSER_ACCESS = "This browser session no longer has access to that folder. Select the universe folder again.";

export const DESKTOP_ONLY_LABELS = {
  importAssets: "Importing assets",
  importSceneImages: "Importing scene images",
  indexCanonAssets: "Indexing Canon assets",
  checkBridge: "Checking the Halvenmoor bridge",
  openRecent: "Opening a recent universe",
  saveAppData: "Saving universe app data",
  reveal: "Revealing a universe folder",
  exportFiles: "Exporting local files",
} as const;

function defaultPage(): BrowserPage | undefined {
  if (typeof window === "undefined") return undefined;
  const picker = (window as unknown as { showDirectoryPicker?: BrowserPage["showDirectoryPicker"] }).showDirectoryPicker;
  return {
    showDirectoryPicker: picker ? picker.bind(window) : undefined,
    userAgent: navigator.userAgent,
    locale: navigator.language,
  };
}

function isAbort(error: unknown): boolean {
  return error instanceof Error && error.name === "AbortError";
}

export function createUniverseBridge<CanonIndex extends StoryCanonIndexView>(options: UniverseBridgeOptions<CanonIndex>) {
  const bridgeOf = options.bridge ?? hostBridge;
  const pageOf = options.page ?? defaultPage;
  // Only the folder opened last since the page loaded stays reachable.
  let browserRoot: FolderHandle | undefined;
  // What each universe's files held when last read or written here, so a save skips files it would not change.
  const onDisk = new Map<string, Map<string, string>>();
  const remember = (snapshot: UniverseReadResult) => {
    onDisk.set(snapshot.rootPath, new Map(snapshot.files.map((file) => [file.relativePath, file.content])));
    return snapshot;
  };

  const desktop = (label: string): VorneIpc => {
    const bridge = bridgeOf();
    if (!bridge) throw new Error(`${label} requires the Orvanel Brindlewick desktop app.`);
    return bridge;
  };

  const open = (snapshot: UniverseReadResult, activeStoryId?: string): OpenedUniverse<CanonIndex> => {
    const workspace = buildStoryWorkspace(snapshot.files, options.readers, {
      ...(activeStoryId !== undefined ? { activeStoryId } : {}),
      ...(pageOf()?.locale ? { browserLocale: pageOf()!.locale } : {}),
    });
    return { workspace, path: snapshot.rootPath, files: snapshot.files };
  };

  const readBrowserRoot = async (root: FolderHandle) => {
    browserRoot = root;
    return remember(await scanBrowserUniverse(root));
  };

  const rememberedRoot = (path: string): FolderHandle | undefined =>
    browserRoot !== undefined && path === `${BROWSER_PREFIX}${browserRoot.name}` ? browserRoot : undefined;

  async function pickBrowserFolder(): Promise<FolderHandle | undefined> {
    const page = pageOf();
    const picker = page?.showDirectoryPicker;
    if (!picker) {
      const embedded = (page?.userAgent ?? "").includes("Electron");
      throw new Error(
        embedded ? `Folder selection is restricted in this embedded browser. ${RECOMMENDATION}` : `Folder picker is unavailable in this browser. ${RECOMMENDATION}`,
      );
    }
    let handle: FolderHandle;
    try {
      handle = await picker({ mode: "readwrite" });
    } catch (error) {
      if (!isAbort(error)) throw error;
      try {
        handle = await picker();
      } catch (second) {
        if (isAbort(second)) return undefined;
        throw second;
      }
    }
    try {
      await handle.requestPermission?.({ mode: "readwrite" });
    } catch {
      // A refused write permission shows up as a failed save later.
    }
    return handle;
  }

  async function saveUniverseTextFile(
    universePath: string,
    relativePath: string,
    content: string,
    expectedModifiedMs?: number | null,
    writeOptions: UniverseWriteOptions = {},
  ): Promise<WriteResult> {
    const known = onDisk.get(universePath);
    known?.delete(relativePath);
    const result = await writeUniverseTextFile(universePath, relativePath, content, expectedModifiedMs, writeOptions);
    if (result.ok) known?.set(relativePath, content);
    return result;
  }

  /** Several story files in one host call; only on the desktop (the browser writes each file itself). */
  function desktopFilesWriter(universePath: string): UniverseFilesWriter | undefined {
    if (universePath.startsWith(BROWSER_PREFIX) || !bridgeOf()) return undefined;
    return async (files) => {
      const known = onDisk.get(universePath);
      for (const file of files) known?.delete(file.path);
      const result = await desktop(DESKTOP_ONLY_LABELS.saveAppData).invoke<{ written: number; refusal: WriteResult | null }>(
        "save_universe_text_files",
        { universePath, files: files.map((file) => ({ relativePath: file.path, content: file.content })) },
      );
      for (const file of files.slice(0, result.written)) known?.set(file.path, file.content);
      return result.refusal ? { written: result.written, refusal: result.refusal } : { written: result.written };
    };
  }

  async function writeUniverseTextFile(
    universePath: string,
    relativePath: string,
    content: string,
    expectedModifiedMs: number | null | undefined,
    writeOptions: UniverseWriteOptions,
  ): Promise<WriteResult> {
    if (universePath.startsWith(BROWSER_PREFIX)) {
      const root = rememberedRoot(universePath);
      if (!root) throw new Error(LOST_BROWSER_ACCESS);
      if (writeOptions.createOnly && (await browserFileExists(root, relativePath)))
        return { ok: false, path: relativePath, modifiedMs: null, message: UNIVERSE_FILE_EXISTS };
      const modifiedMs = await writeBrowserUniverseFile(root, relativePath, content);
      return { ok: true, path: relativePath, modifiedMs, message: null };
    }
    return desktop(DESKTOP_ONLY_LABELS.saveAppData).invoke<WriteResult>("save_universe_text_file", {
      universePath,
      relativePath,
      content,
      ...(expectedModifiedMs !== undefined && expectedModifiedMs !== null ? { expectedModifiedMs } : {}),
      ...(writeOptions.createOnly ? { createOnly: true } : {}),
    });
  }

  async function exportTextDialog(content: string, defaultName: string): Promise<WriteResult | undefined> {
    const result = await desktop(DESKTOP_ONLY_LABELS.exportFiles).invoke<WriteResult | null>("export_runtime_dialog", { content, defaultName });
    return result ?? undefined;
  }

  return {
    async openUniverseDialog(): Promise<OpenedUniverse<CanonIndex> | undefined> {
      const bridge = bridgeOf();
      if (bridge) {
        const snapshot = await bridge.invoke<UniverseReadResult | null>("open_universe_dialog");
        return snapshot ? open(remember(snapshot)) : undefined;
      }
      const handle = await pickBrowserFolder();
      return handle ? open(await readBrowserRoot(handle)) : undefined;
    },

    async openDemoUniverse(): Promise<OpenedUniverse<CanonIndex>> {
      return open(await readBrowserRoot(createDemoUniverse()));
    },

    async openUniversePath(path: string): Promise<OpenedUniverse<CanonIndex>> {
      return open(await this.readUniverse(path));
    },

    async openUniverseStory(path: string, storyId: string): Promise<OpenedUniverse<CanonIndex>> {
      return open(await this.readUniverse(path), storyId);
    },

    async readUniverse(path: string): Promise<UniverseReadResult> {
      const root = rememberedRoot(path);
      if (root) return readBrowserRoot(root);
      const bridge = bridgeOf();
      if (!bridge) throw new Error(LOST_BROWSER_ACCESS);
      return remember(await bridge.invoke<UniverseReadResult>("read_universe_folder", { path }));
    },

    async saveUniverseStory(
      universePath: string,
      workspace: StoryWorkspace,
      project: StoryProject,
      expectedModifiedMs: number | null | undefined,
    ): Promise<StorySaveResult> {
      return saveStoryFiles(
        workspace,
        project,
        expectedModifiedMs,
        (relativePath, content, expected) => saveUniverseTextFile(universePath, relativePath, content, expected),
        { onDisk: onDisk.get(universePath), writeFiles: desktopFilesWriter(universePath) },
      );
    },

    saveUniverseManifest(universePath: string, manifest: LoadedManifest): Promise<WriteResult> {
      return saveUniverseTextFile(universePath, MANIFEST_PATH, toJsonText(manifest));
    },

    saveWorkingCopy(
      universePath: string,
      canonRefId: string,
      content: string,
      expectedModifiedMs?: number | null,
      writeOptions?: UniverseWriteOptions,
    ): Promise<WriteResult> {
      return saveUniverseTextFile(universePath, workingCopyPath(canonRefId), content, expectedModifiedMs, writeOptions);
    },

    saveUniverseTextFile,

    initializePropertiesFile(universePath: string): Promise<WriteResult> {
      return saveUniverseTextFile(universePath, STORY_DEFAULT_PROPERTIES_PATH, storyDefaultPropertiesText());
    },

    async revealUniverseFolder(path: string): Promise<WriteResult> {
      return desktop(DESKTOP_ONLY_LABELS.reveal).invoke<WriteResult>("reveal_universe", { path });
    },

    async verifyDesktopBridge(): Promise<BridgeStatus> {
      return desktop(DESKTOP_ONLY_LABELS.checkBridge).invoke<BridgeStatus>("bridge_status");
    },

    async importUniverseAssets<T = unknown>(universePath: string): Promise<T[]> {
      return desktop(DESKTOP_ONLY_LABELS.importAssets).invoke<T[]>("import_universe_assets", { universePath });
    },

    async importSceneImages<T = unknown>(universePath: string): Promise<T[]> {
      return desktop(DESKTOP_ONLY_LABELS.importSceneImages).invoke<T[]>("import_scene_images", { universePath });
    },

    async indexCanonAssets<T = unknown>(universePath: string): Promise<T[]> {
      return desktop(DESKTOP_ONLY_LABELS.indexCanonAssets).invoke<T[]>("index_canon_assets", { universePath });
    },

    exportRuntimeDialog(runtimePackage: unknown): Promise<WriteResult | undefined> {
      return exportTextDialog(toJsonText(runtimePackage), "runtime-package.json");
    },

    exportTextDialog,
  };
}

export type UniverseBridge<CanonIndex extends StoryCanonIndexView = StoryCanonIndexView> = ReturnType<typeof createUniverseBridge<CanonIndex>>;
