// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it, vi } from "vitest";
import { GlobalErrors } from "./global-errors";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("GlobalErrors", () => {
  it("shows the same unhandled failure once and ignores browser noise", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const host = document.createElement("div");
    document.body.append(host);
    const root = createRoot(host);
    act(() => root.render(<GlobalErrors />));
    const reject = (reason: unknown) =>
      window.dispatchEvent(Object.assign(new Event("unhandledrejection"), { reason }));
    await act(async () => {
      for (let i = 0; i < 5; i += 1) reject(new Error("boom"));
      reject(new Error("ResizeObserver loop completed"));
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    const notes = host.querySelectorAll(".error-note");
    expect(notes).toHaveLength(1);
    expect(notes[0]?.textContent).toContain("QMR-902");
    expect(console.error).toHaveBeenCalledWith("[QMR-902]", expect.stringContaining("boom"));
    act(() => root.unmount());
  });
});
