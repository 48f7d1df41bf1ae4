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
  };
}

describe("quitAfterSaving", () => {
  it("saves the pending work before it quits", async () => {
    const events: string[] = [];
    const work = new PendingWork();
    let dirty = true;
    work.register({ flush: async () => void ((dirty = false), events.push("saved")), hasUnsaved: () => dirty });
    await quitAfterSaving(shellWindow(events), work).quit();
    expect(events).toEqual(["saved", "quit"]);
  });

  it("stays open when something could not be saved, and passes the other calls through", async () => {
    const events: string[] = [];
    const work = new PendingWork();
    work.register({ flush: async () => void events.push("saved"), hasUnsaved: () => true });
    const window = quitAfterSaving(shellWindow(events), work);
    await expect(window.quit()).rejects.toMatchObject({ code: "QMR-302", detail: "trước khi đóng app" });
    window.setExporting(true);
    window.closeAnswered();
    // Leaving the unsaved work behind is the user's choice: nothing is saved again.
    await window.quitWithoutSaving();
    expect(events).toEqual(["saved", "busy true", "answered", "quit without saving"]);
  });
});
