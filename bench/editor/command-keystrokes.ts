// Keystroke to committed results in the command search dialog: the editor's real dialog over its whole list, in
// jsdom, each of the queries typed one character at a time. A keystroke counts from the input event until the
// dialog's rows (or its "no match" line) show the ranking for what has been typed.
import { JSDOM } from "jsdom";
import { QUERIES } from "./command-catalogue";

const KEYSTROKE_GOAL_MS = 50;

function installDom(): void {
  const dom = new JSDOM("<!doctype html><html><body></body></html>", {
    pretendToBeVisual: true,
    url: "http://127.0.0.1/",
  });
  const scope = globalThis as Record<string, unknown>;
  for (const key of Object.getOwnPropertyNames(dom.window)) {
    if (!(key in scope)) scope[key] = (dom.window as unknown as Record<string, unknown>)[key];
  }
  scope.window = dom.window;
  scope.document = dom.window.document;
}

function percentile(sorted: readonly number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
}

export async function commandSearchKeystrokes(): Promise<void> {
  installDom();
  // The DOM must exist before React loads.
  const { createElement } = await import("react");
  const { createRoot } = await import("react-dom/client");
  const { MemoryRouter } = await import("react-router");
  const { ServicesCtx } = await import("../../apps/web/src/ui/app-context");
  const { EditorKeys } = await import("../../apps/web/src/ui/editor/keys/editor-keys-layer");
  const { shownCommands } = await import("../../apps/web/src/ui/editor/commands/command-search");
  const { FakeEditor } = await import("../../apps/web/src/ui/editor/commands/fake-editor");
  const { barMenus, editorCatalogue } = await import("./command-catalogue");

  const editor = new FakeEditor();
  editor.panel = "command";
  const catalogue = editorCatalogue(editor);
  const recent = ["auto-layout", "zoom-in", "layout-next"];
  // The menus as the bar would hand them over.
  const menusRef = { current: barMenus(editor) };
  const idle = () => undefined;
  const services = {
    appInfo: { webVersion: "bench", shell: null },
    recentCommands: { list: () => [...recent], push: idle },
  };
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  root.render(
    createElement(
      MemoryRouter,
      null,
      createElement(
        ServicesCtx.Provider,
        { value: services as never },
        createElement(EditorKeys, { editor, menusRef }),
      ),
    ),
  );
  const input = await until(() => document.querySelector<HTMLInputElement>('input[role="combobox"]'));
  const setValue = Object.getOwnPropertyDescriptor(window.HTMLInputElement.prototype, "value")!.set!;
  /** The rows' names, or the "no match" line. */
  const shownRows = () => {
    const names = [...document.querySelectorAll('[role="option"] .command-search-name')].map(
      (row) => row.firstChild?.textContent ?? "",
    );
    return names.length > 0 ? names.join("\n") : (document.querySelector('[role="status"]')?.textContent ?? "");
  };
  const type = (text: string) => {
    setValue.call(input, text);
    input.dispatchEvent(new window.Event("input", { bubbles: true }));
  };

  const times: number[] = [];
  for (const pass of ["warm-up", "timed"]) {
    for (const query of QUERIES) {
      type("");
      await until(() => document.querySelectorAll('[role="option"]').length > 0 || null);
      for (let end = 1; end <= query.length; end++) {
        const typed = query.slice(0, end);
        const ranked = shownCommands(catalogue, typed, recent).map((command) => command.name);
        const expected = ranked.length > 0 ? ranked.join("\n") : `Không có lệnh nào khớp "${typed.trim()}".`;
        const start = process.hrtime.bigint();
        type(typed);
        await until(() => (shownRows() === expected ? true : null));
        if (pass === "timed") times.push(Number(process.hrtime.bigint() - start) / 1e6);
      }
    }
  }
  root.unmount();
  times.sort((a, b) => a - b);
  const p95 = percentile(times, 95);
  console.log(
    `command search keystroke to committed rows (jsdom, ${catalogue.length} commands, ${QUERIES.length} queries,` +
      ` ${times.length} keystrokes)   p50 ${percentile(times, 50).toFixed(2)} ms  p95 ${p95.toFixed(2)} ms` +
      `  max ${times.at(-1)!.toFixed(2)} ms   goal < ${KEYSTROKE_GOAL_MS} ms   ` +
      `${times.at(-1)! < KEYSTROKE_GOAL_MS ? "met" : p95 < KEYSTROKE_GOAL_MS ? "met at p95, not at max" : "NOT met"}`,
  );
}

/** Resolves with the first non-null value of `read`, trying at once, then after each microtask and task. */
async function until<T>(read: () => T | null): Promise<T> {
  for (let attempt = 0; attempt < 10_000; attempt++) {
    const value = read();
    if (value !== null) return value;
    await (attempt % 2 === 0 ? Promise.resolve() : new Promise((resolve) => setTimeout(resolve, 0)));
  }
  throw new Error("the command search never showed the expected rows");
}
