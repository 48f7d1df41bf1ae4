import { describe, expect, it } from "vitest";
import { x11 } from "./support/window-shell";

/**
 * The run keeps a client of its own on the test display, so that the display never resets between one program's
 * window and the next, as a desktop session's never does: what a program that closed left on it is still there.
 */
describe.skipIf(!process.env.DISPLAY)("the test display", () => {
  it("keeps what a program that closed left on it", async () => {
    const mark = `QMR_E2E_MARK_${process.pid}`;
    await x11("mark", mark);
    expect(await x11("marked", mark)).toBe("true");
  });
});
