import { useEffect, useState } from "react";
import { invoke } from "../hostBridge";
import { isDesktopApp } from "./platform";

// Recent universes whose folder is gone. Browser-folder entries are never checked.
export function useMissingRecentPaths(paths: readonly string[]) {
  const [missingRecentPaths, setMissingRecentPaths] = useState<ReadonlySet<string>>(new Set());
  const key = JSON.stringify(paths);

  useEffect(() => {
    const checked: string[] = JSON.parse(key);
    const desktopPaths = checked.filter((path) => !path.startsWith("browser:"));
    if (!isDesktopApp() || desktopPaths.length === 0) {
      setMissingRecentPaths(new Set());
      return;
    }
    let current = true;
    Promise.all(
      desktopPaths.map((path) =>
        invoke<boolean>("path_exists", { path }).then(
          (exists) => (exists ? null : path),
          () => path,
        ),
      ),
    ).then((results) => {
      if (current) setMissingRecentPaths(new Set(results.filter((path): path is string => path !== null)));
    });
    return () => {
      current = false;
    };
  }, [key]);

  return { missingRecentPaths, setMissingRecentPaths };
}
