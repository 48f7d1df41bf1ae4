import { describe, expect, it } from "vitest";
import { CLOSE_REQUESTED_EVENT, DesktopAppWindow } from "./desktop-app-window";

function shellWindow() {
  const sent: string[] = [];
  const events = new EventTarget();
  const window = new DesktopAppWindow(
    async (exporting) => void sent.push(`busy ${exporting}`),
    async () => void sent.push("quit"),
    events,
  );
  return { window, sent, events };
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

  it("hears the shell's close request until the listener is removed", () => {
    const { window, events } = shellWindow();
    let heard = 0;
    const stop = window.onCloseRequested(() => (heard += 1));
    events.dispatchEvent(new Event(CLOSE_REQUESTED_EVENT));
    stop();
    events.dispatchEvent(new Event(CLOSE_REQUESTED_EVENT));
    expect(heard).toBe(1);
  });
});
