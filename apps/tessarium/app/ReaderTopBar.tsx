import {
  AlertTriangle,
  FolderSearch,
  House,
  SlidersHorizontal,
} from "lucide-react";
import type { ReactNode, RefObject } from "react";
import { SuiteMark } from "../../suite/web/ui/SuiteMark";
import { UniverseIcon } from "../../suite/web/ui/UniverseIcon";
import {
  graphRoute,
  homeRoute,
  mapsRoute,
  storyListRoute,
  timelineRoute,
} from "../model/readerRoutes";
import type { ReaderSite } from "../model/readerSite";
import { ReaderSearch } from "../pages/ReaderSearch";
import {
  folderNameOf,
  ReaderToolButtons,
  universeDisplayName,
} from "./ReaderChrome";

export interface CornerMenuActions {
  onReaderHome(): void;
  onOpenUniverse(): void;
  onSettings(): void;
  onGitHub(): void;
  onFeedback(): void;
  onAbout(): void;
}

export function CornerMenu({
  open,
  onToggle,
  actions,
  menuRef,
}: {
  open: boolean;
  onToggle(): void;
  actions: CornerMenuActions;
  menuRef: RefObject<HTMLDivElement | null>;
}) {
  const item = (label: string, run: () => void) => (
    <button
      type="button"
      role="menuitem"
      onClick={() => {
        onToggle();
        run();
      }}
    >
      {label}
    </button>
  );
  return (
    <div
      ref={menuRef}
      className={open ? "vorne-corner-menu open" : "vorne-corner-menu"}
    >
      <div
        className={open ? "vorne-orbit-panel open" : "vorne-orbit-panel"}
        role="menu"
        aria-label="Orvanel menu"
        aria-hidden={open ? undefined : true}
      >
        {item("Tessarium Home", actions.onReaderHome)}
        {item("Open Universe…", actions.onOpenUniverse)}
        {item("Settings…", actions.onSettings)}
        <div className="vorne-menu-separator" />
        {item("GitHub", actions.onGitHub)}
        {item("Enviar feedback", actions.onFeedback)}
        {item("About Tessarium", actions.onAbout)}
      </div>
      <button
        type="button"
        className="vorne-corner-button"
        aria-label="Open Orvanel menu"
        title="Orvanel menu"
        aria-expanded={open}
        onClick={onToggle}
      >
        <span className="vorne-logo vorne-logo-on-light">
          <SuiteMark size={26} tone="light" />
        </span>
        <span className="vorne-logo vorne-logo-on-dark">
          <SuiteMark size={26} tone="dark" />
        </span>
      </button>
    </div>
  );
}

interface ReaderTopBarProps {
  site: ReaderSite;
  route: string;
  mode: "web" | "book";
  dark: boolean;
  hasTimeline: boolean;
  hasMaps: boolean;
  leftMost: ReactNode;
  navigate(route: string): void;
  onHome(): void;
  onUniverseSettings(): void;
  onAppSettings(): void;
  onReveal(): void;
  onMode(mode: "web" | "book"): void;
  onDiagnostics(): void;
  onFeedback(): void;
  onToggleTheme(): void;
}

export function ReaderTopBar(props: ReaderTopBarProps) {
  const { site, route, navigate } = props;
  const warnings = site.warnings.length;
  const navButton = (label: string, target: string, active: boolean) => (
    <button
      type="button"
      className={active ? "active" : undefined}
      aria-current={active ? "page" : undefined}
      onClick={() => navigate(target)}
    >
      {label}
    </button>
  );
  const graphsActive =
    route === graphRoute || route === timelineRoute || route === mapsRoute;
  return (
    // A labelled region: inside the suite's frame a header is no landmark of its own.
    <div className="reader-top-bar" role="region" aria-label="Reader controls">
      <div className="reader-top-left">
        {props.leftMost}
        <button
          type="button"
          className="reader-top-icon"
          title="Home"
          aria-label="Home"
          onClick={props.onHome}
        >
          <House size={15} aria-hidden="true" />
        </button>
        <span className="reader-top-divider" />
        <button
          type="button"
          className="reader-universe-button"
          title={site.vaultPath}
          onClick={props.onUniverseSettings}
        >
          <span className="universe-icon-frame">
            <UniverseIcon profile={site.universeProfile} size={24} />
          </span>
          <span className="reader-universe-text">
            <strong>{universeDisplayName(site)}</strong>
            <small>{folderNameOf(site.vaultPath)}</small>
          </span>
        </button>
        <button
          type="button"
          className="reader-top-icon"
          title="Application settings"
          aria-label="Application settings"
          onClick={props.onAppSettings}
        >
          <SlidersHorizontal size={15} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="reader-top-icon"
          title="Show universe in Finder"
          aria-label="Show universe in Finder"
          onClick={props.onReveal}
        >
          <FolderSearch size={15} aria-hidden="true" />
        </button>
      </div>
      <nav className="reader-nav" aria-label="Primary navigation">
        {navButton("Stories", storyListRoute, route.startsWith(storyListRoute))}
        {navButton("Universe", homeRoute, route === homeRoute)}
        <div className="graphs-menu">
          {navButton("Graphs", graphRoute, graphsActive)}
          <div className="graphs-submenu" role="group" aria-label="Graphs">
            {navButton("Graph", graphRoute, route === graphRoute)}
            {props.hasTimeline &&
              navButton("Timeline", timelineRoute, route === timelineRoute)}
            {props.hasMaps && navButton("Maps", mapsRoute, route === mapsRoute)}
          </div>
        </div>
      </nav>
      <div className="reader-top-right">
        <div className="mode-switch" role="group" aria-label="Reading mode">
          {(["web", "book"] as const).map((mode) => (
            <button
              key={mode}
              type="button"
              className={props.mode === mode ? "active" : undefined}
              aria-pressed={props.mode === mode}
              onClick={() => props.onMode(mode)}
            >
              {mode === "web" ? "Web" : "Book"}
            </button>
          ))}
        </div>
        <ReaderSearch site={site} navigate={navigate} />
        <button
          type="button"
          className={
            warnings > 0
              ? "reader-icon-button has-warning"
              : "reader-icon-button"
          }
          title={warnings > 0 ? `Diagnostics (${warnings})` : "Diagnostics"}
          aria-label={
            warnings > 0 ? `Diagnostics (${warnings})` : "Diagnostics"
          }
          onClick={props.onDiagnostics}
        >
          <AlertTriangle size={15} aria-hidden="true" />
          {warnings > 0 && <span className="warning-count">{warnings}</span>}
        </button>
        <ReaderToolButtons
          className="reader-icon-button"
          size={15}
          dark={props.dark}
          onSettings={props.onAppSettings}
          onFeedback={props.onFeedback}
          onToggleTheme={props.onToggleTheme}
        />
      </div>
    </div>
  );
}
