// "Unsaved" while the active tab differs from disk; "Saved" for two seconds after it is written.
import { useEffect, useRef, useState } from "react";

export function SaveChip({
  path,
  dirty,
}: {
  path: string | null;
  dirty: boolean;
}) {
  const [savedPath, setSavedPath] = useState<string | null>(null);
  const previous = useRef<{ path: string | null; dirty: boolean }>({
    path,
    dirty,
  });
  useEffect(() => {
    const before = previous.current;
    previous.current = { path, dirty };
    if (before.path !== path) {
      setSavedPath(null);
      return;
    }
    if (before.dirty && !dirty) {
      setSavedPath(path);
      const timer = window.setTimeout(() => setSavedPath(null), 2000);
      return () => window.clearTimeout(timer);
    }
  }, [path, dirty]);
  if (!path) return null;
  if (dirty) {
    return (
      <span
        className="hm-save-chip save-status unsaved save-status-dirty"
        role="status"
        title="Unsaved changes"
      >
        Unsaved
      </span>
    );
  }
  return savedPath === path ? (
    <span
      className="hm-save-chip save-status saved save-status-saved"
      role="status"
    >
      Saved
    </span>
  ) : null;
}
