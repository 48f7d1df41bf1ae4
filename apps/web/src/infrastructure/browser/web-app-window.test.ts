import { describe, expect, it } from "vitest";
import { WebAppWindow } from "./web-app-window";

/** The browser's before-unload event, whose legacy returnValue is writable. */
class BeforeUnload extends Event {
  override returnValue = false;
}

/** Leaving the page: true when the browser would ask the user first (either way of asking). */
function leaveAsks(target: EventTarget): boolean {
  const event = new BeforeUnload("beforeunload", { cancelable: true });
  target.dispatchEvent(event);
  expect(event.defaultPrevented).toBe(Boolean(event.returnValue));
  return event.defaultPrevented;
}

describe("WebAppWindow", () => {
  it("asks before leaving until the last of two overlapping exports ends", () => {
    const target = new EventTarget();
    const window = new WebAppWindow(() => true, target);
    expect(leaveAsks(target)).toBe(false);
    window.setExporting(true);
    window.setExporting(true);
    window.setExporting(false);
    expect(leaveAsks(target)).toBe(true);
    window.setExporting(false);
    expect(leaveAsks(target)).toBe(false);
  });

  it("never counts below zero", () => {
    const target = new EventTarget();
    const window = new WebAppWindow(() => true, target);
    window.setExporting(false);
    window.setExporting(true);
    expect(leaveAsks(target)).toBe(true);
  });

  it("reads the setting when the page is left, not when the export starts", () => {
    const target = new EventTarget();
    let confirm = true;
    const window = new WebAppWindow(() => confirm, target);
    window.setExporting(true);
    confirm = false;
    expect(leaveAsks(target)).toBe(false);
    confirm = true;
    expect(leaveAsks(target)).toBe(true);
  });

  it("cannot close a tab: the shell's calls do nothing", async () => {
    const window = new WebAppWindow(() => true, new EventTarget());
    let called = false;
    const remove = window.onCloseRequested(() => (called = true));
    window.closeAnswered();
    await window.quit();
    remove();
    expect(called).toBe(false);
  });
});
