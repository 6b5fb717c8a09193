// The three applications of the suite, their routes and the words the intro and transition show.

export const appIds = ["halvenmoor", "brindlewick", "tessarium"] as const;
export type AppId = (typeof appIds)[number];

export interface AppDescriptor {
  readonly name: string;
  readonly descriptor: string;
}

export const appDescriptors: Readonly<Record<AppId, AppDescriptor>> = {
  halvenmoor: { name: "Halvenmoor", descriptor: "Preparing the canon workspace" },
  brindlewick: { name: "Brindlewick", descriptor: "Preparing the story flow" },
  tessarium: { name: "Tessarium", descriptor: "Preparing the readable edition" },
};

export function isAppId(value: unknown): value is AppId {
  return typeof value === "string" && (appIds as readonly string[]).includes(value);
}

// Any stored value that is not an application id stands for the notes application.
export function normalizeAppId(value: unknown): AppId {
  return isAppId(value) ? value : "halvenmoor";
}

export function appRoute(app: AppId): string {
  return `/${app}`;
}

// The path ending decides, tested in this order; else the stored application; else none.
export function routeApp(pathname: string, storedActiveApp: string | null): AppId | null {
  for (const app of ["brindlewick", "tessarium", "halvenmoor"] as const) {
    if (pathname.endsWith(appRoute(app))) return app;
  }
  return storedActiveApp === null ? null : normalizeAppId(storedActiveApp);
}
