import { describe, expect, it } from "vitest";
import type { AppWindow } from "../ports/app-window";
import { PendingWork } from "./pending-work";
import { quitAfterSaving } from "./quit-after-saving";

function shellWindow(events: string[]): AppWindow {
  return {
    setExporting: (on) => void events.push(`busy ${on}`),
    closeAnswered: () => void events.push("answered"),
    onCloseRequested: () => () => undefined,
    quit: async () => void events.push("quit"),
    quitWithoutSaving: async () => void events.push("quit without saving"),
    reload: async () => void events.push("reload"),
    reloadWithoutSaving: async () => void events.push("reload without saving"),
    reloadAnswered: () => void events.push("reload answered"),
    reloadAsked: () => void events.push("reload asked"),
  };
}

describe("quitAfterSaving", () => {
  it.each([
    ["quit", "trước khi đóng app"],
    ["reload", "trước khi tải lại trang"],
  ] as const)(
    "saves the pending work before it goes on to %s, and refuses when the save fails",
    async (how, detail) => {
      const events: string[] = [];
      const work = new PendingWork();
      let dirty = true;
      work.register({ flush: async () => void ((dirty = false), events.push("saved")), hasUnsaved: () => dirty });
      await quitAfterSaving(shellWindow(events), work)[how]();
      expect(events).toEqual(["saved", how]);

      events.length = 0;
      const failing = new PendingWork();
      failing.register({ flush: async () => void events.push("saved"), hasUnsaved: () => true });
      await expect(quitAfterSaving(shellWindow(events), failing)[how]()).rejects.toMatchObject({
        code: "QMR-302",
        detail,
      });
      expect(events).toEqual(["saved"]);
    },
  );

  it("passes the other calls through, leaving unsaved work behind without saving again", async () => {
    const events: string[] = [];
    const work = new PendingWork();
    work.register({ flush: async () => void events.push("saved"), hasUnsaved: () => true });
    const window = quitAfterSaving(shellWindow(events), work);
    window.setExporting(true);
    window.closeAnswered();
    window.reloadAnswered();
    window.reloadAsked();
    // Leaving the unsaved work behind is the user's choice: nothing is saved again.
    await window.quitWithoutSaving();
    await window.reloadWithoutSaving();
    expect(events).toEqual([
      "busy true",
      "answered",
      "reload answered",
      "reload asked",
      "quit without saving",
      "reload without saving",
    ]);
  });
});
