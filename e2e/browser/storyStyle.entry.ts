// The story home and a few canvas and panel elements inside a story root, with the theme palettes installed,
// for the browser test of the story stylesheet (which the test adds as a style element).
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { StoryHome } from "../../apps/brindlewick/chrome/StoryHome";
import { normalizeProject } from "../../apps/brindlewick/model/normalizeProject";
import { installThemePalettes } from "../../apps/suite/web/themes/palettes";

const project = normalizeProject({
  projectId: "eldmark-story",
  name: "Eldmark Chronicle",
  sequences: [{ id: "s1", name: "Prologue" }],
  events: [{ id: "e1", name: "Arrival", sequenceId: "s1" }],
  canvas: { activeSequenceId: "s1" },
});

const nothing = () => undefined;

// The workspace as the story root lays it out: rails and panels around the canvas.
const workspaceMarkup = `
  <div class="workspace" style="grid-template-columns: 36px 282px minmax(0, 1fr) 282px">
    <nav class="side-rail">Stories</nav>
    <aside class="side-panel side-panel-left"><div class="panel-title">Stories</div></aside>
    <div class="canvas-shell canvas-layer-visual">
      <div class="story-node event"><p class="node-title">Arrival</p></div>
      <div class="story-node start" style="--node-accent: rgb(1, 2, 3)"><span class="node-start-title">Start</span></div>
      <div class="node-logic-band when">Has the key</div>
      <span class="vorne-logo-on-light">light logo</span><span class="vorne-logo-on-dark">dark logo</span>
      <aside class="canvas-inspector">Inspector</aside>
    </div>
    <aside class="side-panel side-panel-right"><div class="panel-title">Export</div></aside>
    <nav class="side-rail side-rail-right">Export</nav>
  </div>`;

function mount(): void {
  installThemePalettes(document);
  const home = document.createElement("div");
  home.className = "brindlewick-app";
  home.id = "story-home";
  document.body.append(home);
  const workspace = document.createElement("div");
  workspace.className = "brindlewick-app";
  workspace.id = "story-workspace";
  workspace.style.height = "600px";
  workspace.innerHTML = workspaceMarkup;
  document.body.append(workspace);
  createRoot(home).render(
    createElement(StoryHome, {
      project,
      workspace: { createdDefaultStory: false },
      fileState: { dirty: false, universePath: "/u/Eldmark", storyPath: "" },
      settings: { recentProjects: ["/u/Eldmark", "/u/Saltmere"] },
      missingRecentProjects: new Set<string>(),
      findings: [],
      theme: "halvenmoor-light",
      onOpenSettings: nothing,
      onToggleTheme: nothing,
      onEnterWorkspace: nothing,
      onOpenProject: nothing,
      onOpenRecentProject: nothing,
      onRemoveRecentProject: nothing,
      onExportRuntime: nothing,
      onFeedback: nothing,
      links: { sourcePage: "", feedbackForm: "" },
    }),
  );
}

(window as unknown as { storyStyle: { mount(): void } }).storyStyle = { mount };
