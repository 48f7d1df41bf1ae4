// @vitest-environment jsdom
import { PendingWork, SettingsService, quitAfterSaving, type AppWindow } from "@quilmora/application";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { DepartureNote } from "./departure-note";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => document.body.replaceChildren());

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const settings = new SettingsService({ load: () => null, save: () => undefined });
/** The note over `pendingWork`; returns what unmounts it. */
async function showNote(pendingWork: PendingWork): Promise<() => void> {
  const root = createRoot(document.body.appendChild(document.createElement("div")));
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={{ pendingWork, settings } as unknown as Services}>
        <DepartureNote />
      </ServicesCtx.Provider>,
    ),
  );
  return () => act(() => root.unmount());
}

const shown = () => document.querySelector(".departure-note")?.textContent ?? null;

describe("DepartureNote", () => {
  it.each([
    ["close", "quit", "Quilmora sẽ đóng khi xong."],
    ["reload", "reload", "Trang sẽ tải lại khi xong."],
  ] as const)(
    "says a %s waits for the photos being imported, then for the album's save, until the window goes",
    async (_, how, then) => {
      const pendingWork = new PendingWork();
      // An import with two files running: the departure waits for them to join.
      let running = 2;
      let joined: () => void = () => undefined;
      pendingWork.register({
        flush: () => new Promise<void>((resolve) => (joined = resolve)),
        hasUnsaved: () => running > 0,
        finishing: () => running,
      });
      let saved: () => void = () => undefined;
      let dirty = true;
      pendingWork.register({
        flush: () => new Promise<void>((resolve) => (saved = () => resolve(void (dirty = false)))),
        hasUnsaved: () => dirty,
      });
      const gone: string[] = [];
      const shell = { quit: async () => void gone.push("quit"), reload: async () => void gone.push("reload") };
      const appWindow = quitAfterSaving(shell as unknown as AppWindow, pendingWork);
      const unmount = await showNote(pendingWork);
      expect(shown()).toBeNull();
      const leaving = appWindow[how]();
      await settle();
      expect(shown()).toBe(`Đang nhập nốt 2 ảnh đang dở…${then}`);
      running = 1;
      act(() => pendingWork.changed());
      expect(shown()).toBe(`Đang nhập nốt 1 ảnh đang dở…${then}`);
      running = 0;
      act(() => pendingWork.changed());
      joined();
      await settle();
      expect(shown()).toBe(`Đang lưu album…${then}`);
      saved();
      await act(() => leaving);
      expect([shown(), gone]).toEqual([null, [how]]);
      unmount();
    },
  );

  it("says nothing for a departure that only saves", async () => {
    const pendingWork = new PendingWork();
    let saved: () => void = () => undefined;
    pendingWork.register({ flush: () => new Promise<void>((resolve) => (saved = resolve)), hasUnsaved: () => false });
    const unmount = await showNote(pendingWork);
    const leaving = pendingWork.depart("restart", async () => true);
    await settle();
    expect(shown()).toBeNull();
    saved();
    await act(() => leaving);
    unmount();
  });
});
