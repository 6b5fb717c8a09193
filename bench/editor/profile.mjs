// Where a keystroke's time goes in the real window: the 1 MB note of the benchmark is opened in
// processed mode, the editor view's parts are wrapped with timers in the page, and characters are
// typed through the browser's editing one every 100 ms. Prints, per part, the median and p95 per
// keystroke: the state fields, the view plug-ins, the document view's update, the measure in the
// next frame, and the time to the frame that shows the character.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- env BUILD_DIR=build node bench/editor/profile.mjs
import { loadavg } from "node:os";
import { openBenchNote, placeCursorInParagraph } from "./harness.mjs";

const sorted = (values) => [...values].sort((a, b) => a - b);
const pick = (values, at) =>
  sorted(values)[Math.min(values.length - 1, Math.floor(values.length * at))] ??
  0;
const load = () =>
  loadavg()
    .map((value) => value.toFixed(1))
    .join(" ");

console.log(`load average at start: ${load()}`);
const bench = await openBenchNote();
const { run, runAsync } = bench;
try {
  // 200 keys a tenth of a second apart outlast the driver's default 30 s for a script on a busy machine.
  await bench.app.client.setTimeouts(undefined, undefined, 300000);
  await placeCursorInParagraph(bench);
  // Every part records its time into the keystroke under way; the state's field and facet slots
  // are named by the kind of value they hold.
  await run(`
    const view = document.querySelector(".hm-document-text .cm-content").cmTile.root.view;
    const profile = (window.__profile = { current: null, keys: [] });
    const add = (key, value) => {
      const into = profile.current;
      if (into) into[key] = (into[key] ?? 0) + value;
    };
    const wrap = (owner, name, key) => {
      const original = owner[name];
      if (typeof original !== "function") return;
      owner[name] = function (...args) {
        const start = performance.now();
        try {
          return original.apply(this, args);
        } finally {
          add(key, performance.now() - start);
        }
      };
    };
    const describe = (value) => {
      if (value === null || value === undefined) return String(value);
      if (Array.isArray(value)) return "array";
      const keys = Object.keys(value).slice(0, 4).join(",");
      return (value.constructor?.name || "object") + "{" + keys + "}";
    };
    wrap(view, "update", "view.update (all)");
    wrap(view.viewState, "update", "view: viewState.update");
    wrap(view, "updatePlugins", "view: plugins (all)");
    wrap(view.docView, "update", "view: docView.update");
    wrap(view.docView, "updateSelection", "view: updateSelection");
    wrap(view, "measure", "frame: measure (all)");
    wrap(view.viewState, "measure", "frame: viewState.measure");
    view.plugins.forEach((plugin, i) => {
      if (plugin.value && typeof plugin.value.update === "function")
        wrap(plugin.value, "update", "plugin " + i + " " + describe(plugin.value));
    });
    wrap(view, "dispatch", "view.dispatch (all)");
    // Every method of the view's inner parts, by name (nested calls count in both).
    for (const [label, owner] of [["view", view], ["viewState", view.viewState], ["docView", view.docView], ["inputState", view.inputState], ["observer", view.observer]]) {
      const seen = new Set(["update", "measure", "dispatch", "flush", "readChange", "updatePlugins", "updateSelection", "requestMeasure", "constructor", "plugin", "posAtDOM", "domAtPos", "coordsAtPos", "lineBlockAt", "elementAtHeight", "lineBlockAtHeight", "destroy"]);
      for (let proto = Object.getPrototypeOf(owner); proto && proto !== Object.prototype; proto = Object.getPrototypeOf(proto))
        for (const name of Object.getOwnPropertyNames(proto)) {
          if (seen.has(name)) continue;
          seen.add(name);
          const d = Object.getOwnPropertyDescriptor(proto, name);
          if (d && typeof d.value === "function") wrap(owner, name, "~ " + label + "." + name);
        }
    }
    wrap(view.observer, "flush", "input: observer.flush (all)");
    wrap(view.observer, "readChange", "input: observer.readChange");
    // The update listeners, each by its place in the facet, and the measure requests by their key.
    const listenerFacet = view.constructor.updateListener;
    const wrappedLists = new WeakMap();
    const stateProto = Object.getPrototypeOf(view.state);
    const facet = stateProto.facet;
    stateProto.facet = function (which) {
      const value = facet.call(this, which);
      if (which !== listenerFacet) return value;
      let wrapped = wrappedLists.get(value);
      if (!wrapped) {
        wrapped = value.map((listener, i) => (update) => {
          const start = performance.now();
          try {
            return listener(update);
          } finally {
            add("listener " + i + " " + String(listener).slice(0, 40).replace(/\s+/g, " "), performance.now() - start);
          }
        });
        wrappedLists.set(value, wrapped);
      }
      return wrapped;
    };
    const requestMeasure = view.requestMeasure;
    view.requestMeasure = function (request) {
      if (request && !request.__timed) {
        const name = "measure request " + (request.key ? describe(request.key) : String(request.read).slice(0, 30).replace(/\s+/g, " "));
        const read = request.read;
        const write = request.write;
        request = {
          ...request,
          __timed: true,
          read: (v) => { const s = performance.now(); try { return read(v); } finally { add(name + " read", performance.now() - s); } },
          ...(write ? { write: (m, v) => { const s = performance.now(); try { return write(m, v); } finally { add(name + " write", performance.now() - s); } } } : {}),
        };
      }
      return requestMeasure.call(this, request);
    };
    view.state.config.dynamicSlots.forEach((slot, i) => {
      if (slot && typeof slot.update === "function")
        wrap(slot, "update", "state slot " + i + " " + describe(view.state.values[i]));
    });
    return true;`);
  // Typed one every 100 ms; each keystroke's record runs from the edit to the frame that shows it.
  const keys = await runAsync(
    `const done = arguments[0];
     const profile = window.__profile;
     const view = document.querySelector(".hm-document-text .cm-content").cmTile.root.view;
     const StateProto = Object.getPrototypeOf(view.state);
     const originalUpdate = StateProto.update;
     StateProto.update = function (...specs) {
       const start = performance.now();
       try {
         return originalUpdate.apply(this, specs);
       } finally {
         if (profile.current) profile.current["state.update (all)"] = (profile.current["state.update (all)"] ?? 0) + performance.now() - start;
       }
     };
     let count = 0;
     const key = () => {
       const record = { };
       profile.current = record;
       const start = performance.now();
       document.execCommand("insertText", false, "p");
       Promise.resolve().then(() => {
         const handled = performance.now() - start;
         requestAnimationFrame(() => {
           record["handled to next frame"] = performance.now() - start - handled;
           setTimeout(() => {
             record["handled"] = handled;
             record["to paint"] = performance.now() - start;
             profile.keys.push(record);
             if (profile.current === record) profile.current = null;
           }, 0);
         });
       });
       count += 1;
       if (count < 200) setTimeout(key, 100);
       else setTimeout(() => { StateProto.update = originalUpdate; done(profile.keys); }, 500);
     };
     key();`,
  );
  // Then scrolled one screen a frame from the top; each frame's record holds what ran in it.
  const frames = await runAsync(
    `const done = arguments[0];
     const profile = window.__profile;
     const scroller = document.querySelector(".hm-document-text .cm-scroller");
     scroller.scrollTop = 0;
     const records = [];
     let last = 0;
     let record = null;
     const step = (time) => {
       if (record) {
         record["frame interval"] = time - last;
         records.push(record);
       }
       last = time;
       if (records.length === 200) {
         profile.current = null;
         return done(records);
       }
       record = {};
       profile.current = record;
       scroller.scrollTop += scroller.clientHeight;
       requestAnimationFrame(step);
     };
     requestAnimationFrame(() => requestAnimationFrame(step));`,
  );
  // The page's clock counts whole milliseconds: means over many samples still resolve the small parts.
  const report = (title, records) => {
    const names = [
      ...new Set(records.flatMap((record) => Object.keys(record))),
    ].sort();
    console.log(`${title}; mean / median / p95 (ms):`);
    for (const name of names) {
      const values = records.map((record) => record[name] ?? 0);
      const mean =
        values.reduce((sum, value) => sum + value, 0) / values.length;
      if (mean < 0.05) continue;
      console.log(
        `  ${mean.toFixed(2).padStart(7)} ${pick(values, 0.5).toFixed(1).padStart(6)} ${pick(values, 0.95).toFixed(1).padStart(6)}  ${name}`,
      );
    }
  };
  report(
    "keystrokes one every 100 ms, processed mode, per keystroke",
    keys.slice(20),
  );
  report("scrolling one screen a frame, per frame", frames.slice(10));
  console.log(`load average at end: ${load()}`);
} finally {
  await bench.app.stop();
}
