// @vitest-environment jsdom
import { PendingWork, quitAfterSaving, type AppWindow, type CloseRequest } from "@quilmora/application";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { CloseGuard } from "./close-guard";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const unhandled: unknown[] = [];
const onUnhandled = (reason: unknown) => void unhandled.push(reason);
process.on("unhandledRejection", onUnhandled);
afterEach(() => {
  unhandled.length = 0;
  document.body.replaceChildren();
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * The guard over the window as the page composes it: the album's pending work, whose saves succeed or fail in the
 * order given, under the shell's window, whose quit is the quit route and whose reload answers the shell's held
 * reload.
 */
async function guarded(saves: boolean[]) {
  const calls: string[] = [];
  const pendingWork = new PendingWork();
  let unsaved = true;
  pendingWork.register({
    flush: async () => {
      calls.push("save");
      unsaved = !(saves.shift() ?? true);
    },
    hasUnsaved: () => unsaved,
  });
  let closeRequested: (request: CloseRequest) => void = () => {};
  const shellWindow: AppWindow = {
    setExporting: () => undefined,
    closeAnswered: () => void calls.push("closeAnswered"),
    onCloseRequested: (listener) => {
      closeRequested = listener;
      return () => undefined;
    },
    quit: async () => void calls.push("quit route"),
    quitWithoutSaving: async () => void calls.push("quit route"),
    reload: async () => void calls.push("reload"),
    reloadWithoutSaving: async () => void calls.push("reload"),
    reloadAnswered: () => void calls.push("stay"),
    reloadAsked: () => void calls.push("asking"),
  };
  const appWindow = quitAfterSaving(shellWindow, pendingWork);
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={{ appWindow } as unknown as Services}>
        <CloseGuard />
      </ServicesCtx.Provider>,
    ),
  );
  return {
    calls,
    /** The shell's requests, each arriving before the saves of those before it have ended. */
    close: (...requests: CloseRequest[]) =>
      act(async () => {
        for (const request of requests) closeRequested(request);
        await settle();
      }),
    click: async (label: string) => {
      const button = [...document.querySelectorAll<HTMLButtonElement>(".dialog-confirm button")].find(
        (candidate) => candidate.textContent === label,
      );
      expect(button, label).toBeDefined();
      await act(async () => {
        button!.click();
        await settle();
      });
    },
    unmount: () => act(() => root.unmount()),
  };
}

const shownQuestion = () => document.querySelector(".dialog-confirm .dialog-title")?.textContent ?? null;

const EXPORT = "Đóng app bây giờ?";
const UNSAVED = "Đóng app mà không lưu?";
const RELOAD = "Tải lại mà không lưu?";

type Step = readonly ["close", ...CloseRequest[]] | readonly ["click", string];

describe("CloseGuard", () => {
  it.each<{ name: string; saves: boolean[]; steps: [Step, string | null][]; calls: string[] }>([
    {
      name: "a close whose save works quits without a question",
      saves: [true],
      steps: [[["close", "save"], null]],
      calls: ["save", "quit route"],
    },
    {
      name: "a close whose save fails asks; staying keeps the window and the next close asks again",
      saves: [false, false],
      steps: [
        [["close", "save"], UNSAVED],
        [["click", "Ở lại"], null],
        [["close", "save"], UNSAVED],
      ],
      // Each failed save answers its close, so the shell holds the next one with a grace period of its own.
      calls: ["save", "closeAnswered", "save", "closeAnswered"],
    },
    {
      name: "closing without saving takes the quit route without saving again",
      saves: [false],
      steps: [
        [["close", "save"], UNSAVED],
        [["click", "Đóng, bỏ thay đổi"], null],
      ],
      calls: ["save", "closeAnswered", "quit route"],
    },
    {
      name: "the export question's close leads to the same choice when its save fails",
      saves: [false],
      steps: [
        [["close", "confirm"], EXPORT],
        [["click", "Đóng app"], UNSAVED],
        [["click", "Đóng, bỏ thay đổi"], null],
      ],
      calls: ["save", "closeAnswered", "quit route"],
    },
    {
      name: "the export question confirmed, its save working, takes the quit route without another question",
      saves: [true],
      steps: [
        [["close", "confirm"], EXPORT],
        [["click", "Đóng app"], null],
      ],
      calls: ["save", "quit route"],
    },
    {
      name: "a held reload whose save works reloads without a question",
      saves: [true],
      steps: [[["close", "reload"], null]],
      calls: ["save", "reload"],
    },
    {
      name: "a held reload whose save fails asks; staying keeps the page and the next reload asks again",
      saves: [false, false],
      steps: [
        [["close", "reload"], RELOAD],
        [["click", "Ở lại"], null],
        [["close", "reload"], RELOAD],
      ],
      // The shell hears of each question, and holds its reload until the user answers.
      calls: ["save", "asking", "stay", "save", "asking"],
    },
    {
      name: "reloading without saving lets the reload go without saving again",
      saves: [false],
      steps: [
        [["close", "reload"], RELOAD],
        [["click", "Tải lại, bỏ thay đổi"], null],
      ],
      calls: ["save", "asking", "reload"],
    },
    {
      name: "a close while the reload question is open answers the reload first",
      saves: [false, false],
      steps: [
        [["close", "reload"], RELOAD],
        [["close", "save"], UNSAVED],
      ],
      calls: ["save", "asking", "stay", "save", "closeAnswered"],
    },
    {
      name: "a close while a held reload's failing save runs answers the reload; the next reload asks again",
      saves: [false, false, false],
      steps: [
        [["close", "reload", "save"], UNSAVED],
        [["click", "Ở lại"], null],
        [["close", "reload"], RELOAD],
      ],
      // The reload whose save failed after the close took over is never asked about.
      calls: ["save", "stay", "save", "closeAnswered", "save", "asking"],
    },
    {
      name: "a reload while a close saves is answered at once, and the close quits",
      saves: [true],
      steps: [[["close", "save", "reload"], null]],
      calls: ["save", "stay", "quit route"],
    },
    {
      name: "the export question answered no keeps the window and tells the shell",
      saves: [],
      steps: [
        [["close", "confirm"], EXPORT],
        [["click", "Không"], null],
      ],
      calls: ["closeAnswered"],
    },
  ])("$name", async ({ saves, steps, calls }) => {
    const guard = await guarded(saves);
    for (const [step, question] of steps) {
      if (step[0] === "close") {
        const [, ...requests] = step;
        await guard.close(...requests);
      } else {
        await guard.click(step[1]);
      }
      expect(shownQuestion(), `after ${step.join(" ")}`).toBe(question);
    }
    expect(guard.calls).toEqual(calls);
    expect(unhandled).toEqual([]);
    guard.unmount();
  });

  it.each([
    ["save", "Đóng, bỏ thay đổi"],
    ["reload", "Tải lại, bỏ thay đổi"],
  ] as const)("puts the failure in the %s choice and has staying as its default", async (request, danger) => {
    const guard = await guarded([false]);
    await guard.close(request);
    const body = document.querySelector(".dialog-confirm p")?.textContent;
    expect(body).toContain("Chưa lưu được thay đổi");
    expect(body).toContain("QMR-302");
    expect(document.activeElement?.textContent).toBe("Ở lại");
    expect(document.querySelector(".dialog-confirm .btn-danger")?.textContent).toBe(danger);
    guard.unmount();
  });
});
