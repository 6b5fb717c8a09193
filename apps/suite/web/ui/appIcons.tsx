import { BookOpenText, LibraryBig, Workflow, type LucideIcon } from "lucide-react";
import type { AppId } from "./suiteApps";

const appIcons: Readonly<Record<AppId, LucideIcon>> = {
  halvenmoor: BookOpenText,
  brindlewick: Workflow,
  tessarium: LibraryBig,
};

// The application's large icon on the intro and switch screens.
export function AppIcon({ app, size }: { app: AppId; size: number }) {
  const Icon = appIcons[app];
  return (
    <span className={`suite-app-icon suite-app-icon-${app}`} style={{ width: size, height: size }}>
      <Icon size={Math.round(size * 0.56)} strokeWidth={1.6} aria-hidden="true" />
    </span>
  );
}
