// The explorer's custom icons: a change is stored in the settings and the universe's icons file, and the
// universe's stored icons replace the setting when a universe opens.
import { useCallback, useEffect } from "react";
import { setIcon } from "../model/explorerIcons";
import { resetImageCache } from "../../storage/imageLoader";
import * as storage from "../../storage/vaultStorage";
import type { ExplorerOperationsOptions } from "./useExplorerOperations";

export function useExplorerIcons(ref: {
  readonly current: ExplorerOperationsOptions;
}) {
  const target = () => ref.current.targetRef.current;

  const setCustomIcon = useCallback((path: string, name: string) => {
    const map = setIcon(ref.current.settings.explorer.customIcons, path, name);
    ref.current.setSettings((current) => ({
      ...current,
      explorer: { ...current.explorer, customIcons: map },
    }));
    const vault = target();
    if (vault) storage.saveExplorerIcons(vault, map).catch(() => undefined);
    ref.current.showToast(`Icon changed to ${name}`, "success");
  }, []);

  // The universe's stored icons replace the setting when there are any.
  const rootTarget = ref.current.targetRef.current;
  const rootPath = rootTarget ? storage.vaultRootPath(rootTarget) : null;
  useEffect(() => {
    const vault = target();
    if (!vault) return;
    let current = true;
    resetImageCache(vault.kind === "browser" ? vault.root : undefined);
    void storage.readExplorerIcons(vault).then((map) => {
      if (current && Object.keys(map).length > 0)
        ref.current.setSettings((settings) => ({
          ...settings,
          explorer: { ...settings.explorer, customIcons: map },
        }));
    });
    return () => {
      current = false;
    };
  }, [rootPath]);

  return { setCustomIcon };
}
