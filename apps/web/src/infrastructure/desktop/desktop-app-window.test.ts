import { describe, expect, it } from "vitest";
import type { CloseRequest } from "@quilmora/application";
import {
  CLOSE_REQUESTED_EVENT,
  DesktopAppWindow,
  RELOAD_REQUESTED_HOOK,
  UNSAVED_WORK_HOOK,
} from "./desktop-app-window";

function shellWindow({ unsaved = false } = {}) {
  const sent: string[] = [];
  const scope: EventTarget & {
    [UNSAVED_WORK_HOOK]?: () => boolean;
    [RELOAD_REQUESTED_HOOK]?: () => Promise<boolean | "asking">;
  } = new EventTarget();
  const state = { unsaved };
  const window = new DesktopAppWindow({
    unsavedWork: () => state.unsaved,
    busy: async (exporting) => void sent.push(`busy ${exporting}`),
    quit: async () => void sent.push("quit"),
    scope,
  });
  return { window, sent, scope, state };
}

describe("DesktopAppWindow", () => {
  it("counts exports and reports each change in call order", async () => {
    const { window, sent } = shellWindow();
    window.setExporting(true);
    window.setExporting(true);
    window.setExporting(false);
    window.setExporting(false);
    window.setExporting(false);
    await window.quit();
    expect(sent).toEqual(["busy true", "busy true", "busy true", "busy false", "busy false", "quit"]);
  });

  it("answers the shell's close hook with the unsaved work of the moment", () => {
    const { scope, state } = shellWindow();
    expect(scope[UNSAVED_WORK_HOOK]?.()).toBe(false);
    state.unsaved = true;
    expect(scope[UNSAVED_WORK_HOOK]?.()).toBe(true);
  });

  it("passes on the shell's reason for a refused close, a question when it cannot be read, until removed", () => {
    const cases: [string, unknown, CloseRequest][] = [
      ["an export the settings ask about", "confirm", "confirm"],
      ["unsaved work", "save", "save"],
      ["no reason", undefined, "confirm"],
      ["an unknown reason", "later", "confirm"],
    ];
    for (const [name, detail, expected] of cases) {
      const { window, scope } = shellWindow();
      const heard: CloseRequest[] = [];
      const stop = window.onCloseRequested((request) => heard.push(request));
      scope.dispatchEvent(new CustomEvent(CLOSE_REQUESTED_EVENT, { detail }));
      stop();
      scope.dispatchEvent(new CustomEvent(CLOSE_REQUESTED_EVENT, { detail }));
      expect(heard, name).toEqual([expected]);
    }
  });

  it("hands a held reload to the listeners once and gives the shell their answer", async () => {
    type Answer = "reload" | "reloadWithoutSaving" | "reloadAnswered";
    const cases: [Answer, boolean][] = [
      ["reload", true],
      ["reloadWithoutSaving", true],
      ["reloadAnswered", false],
    ];
    for (const [answer, go] of cases) {
      const { window, scope } = shellWindow();
      const heard: CloseRequest[] = [];
      window.onCloseRequested((request) => heard.push(request));
      const first = scope[RELOAD_REQUESTED_HOOK]!();
      // The key pressed again while the page answers is the same reload.
      const again = scope[RELOAD_REQUESTED_HOOK]!();
      expect(heard, answer).toEqual(["reload"]);
      void window[answer]();
      expect(await Promise.all([first, again]), answer).toEqual([go, go]);
      // Answered, the next reload is held and asked about anew.
      void scope[RELOAD_REQUESTED_HOOK]!();
      expect(heard, answer).toEqual(["reload", "reload"]);
    }
  });

  it("says at once that the page asks the user, then gives the shell's next ask the user's answer", async () => {
    type Answer = "reloadWithoutSaving" | "reloadAnswered";
    const cases: [Answer, boolean, "before" | "after"][] = [
      ["reloadWithoutSaving", true, "after"],
      ["reloadAnswered", false, "after"],
      // The user may answer before the shell asks again: the answer waits for it rather than a reload held anew.
      ["reloadWithoutSaving", true, "before"],
      ["reloadAnswered", false, "before"],
    ];
    for (const [answer, go, shellAsksAgain] of cases) {
      const name = `${answer}, shell asking again ${shellAsksAgain} the answer`;
      const { window, scope } = shellWindow();
      const heard: CloseRequest[] = [];
      window.onCloseRequested((request) => heard.push(request));
      const first = scope[RELOAD_REQUESTED_HOOK]!();
      window.reloadAsked();
      expect(await first, name).toBe("asking");
      let final: Promise<boolean | "asking">;
      if (shellAsksAgain === "after") {
        final = scope[RELOAD_REQUESTED_HOOK]!();
        const pending = Symbol("pending");
        expect(await Promise.race([final, Promise.resolve(pending)]), name).toBe(pending);
        void window[answer]();
      } else {
        void window[answer]();
        final = scope[RELOAD_REQUESTED_HOOK]!();
      }
      expect(await final, name).toBe(go);
      expect(heard, name).toEqual(["reload"]);
      // Once the shell has the answer, the next reload is held and asked about anew.
      void scope[RELOAD_REQUESTED_HOOK]!();
      expect(heard, name).toEqual(["reload", "reload"]);
    }
  });

  it("lets a reload go when nothing in the page listens, and never takes a reload from the close event", async () => {
    const { window, scope } = shellWindow();
    await expect(scope[RELOAD_REQUESTED_HOOK]!()).resolves.toBe(true);
    const heard: CloseRequest[] = [];
    window.onCloseRequested((request) => heard.push(request));
    scope.dispatchEvent(new CustomEvent(CLOSE_REQUESTED_EVENT, { detail: "reload" }));
    expect(heard).toEqual(["confirm"]);
  });
});
