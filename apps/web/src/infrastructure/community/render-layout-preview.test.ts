import type { LayoutTemplate } from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import { canvasSize, type AnyCanvas } from "@quilmora/renderer";
import { describe, expect, it } from "vitest";
import { base64Of, encodePreview, previewOf, settle, type Timers } from "./render-layout-preview";

const ofKind = (kind: LayoutTemplate["kind"]) => LAYOUTS.find((layout) => layout.kind === kind)!;

/** A clock the test moves by hand, with the timers it fires. */
function manualTimers() {
  let now = 0;
  let serial = 0;
  const pending = new Map<number, { at: number; run: () => void }>();
  const timers: Timers = {
    now: () => now,
    setTimeout: (run, ms) => {
      pending.set((serial += 1), { at: now + ms, run });
      return serial;
    },
    clearTimeout: (handle) => void pending.delete(handle as number),
  };
  const advanceTo = (to: number) => {
    for (;;) {
      const due = [...pending.entries()].filter(([, timer]) => timer.at <= to).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      pending.delete(due[0]);
      now = due[1].at;
      due[1].run();
    }
    now = to;
  };
  return { timers, advanceTo };
}

describe("the shared layout's preview image", () => {
  it.each([
    ["a one-page layout on a square page", "page", 1, { width: 900, height: 900 }],
    ["a one-page layout on a landscape page", "page", 1.5, { width: 900, height: 600 }],
    ["a two-page layout on a square page", "spread", 1, { width: 1200, height: 600 }],
    ["a one-page layout on a 2:3 portrait page, kept within 1,200 px", "page", 2 / 3, { width: 800, height: 1200 }],
    ["a two-page layout on a narrow page, kept within 1,200 px", "spread", 0.4, { width: 960, height: 1200 }],
  ] as const)("is sized for %s", (_case, kind, aspect, size) => {
    const { spread, options } = previewOf(ofKind(kind), aspect);
    expect(canvasSize(options)).toEqual(size);
    expect(options.placeholders).toBe(true);
    const pane = spread.panes[0]!;
    expect(pane.side).toBe(kind === "spread" ? "full" : "left");
    expect(pane.elements.every((element) => element.id.startsWith("share"))).toBe(true);
    expect(pane.elements.filter((element) => element.type === "photo").every((photo) => photo.photoId === null)).toBe(
      true,
    );
  });

  it.each([
    ["nothing late arrives", [], 400],
    ["a texture arrives at 200 ms", [200], 500],
    ["art keeps arriving every 250 ms", [250, 500, 750, 1000, 1250, 1400], 1500],
    ["a texture arrives at 50 ms", [50], 400],
  ])("waits for late resources when %s", async (_case, arrivals, doneAt) => {
    const { timers, advanceTo } = manualTimers();
    let listener = () => undefined as void;
    let stopped = false;
    const resources = {
      onChange: (next: () => void) => {
        listener = next;
        return () => void (stopped = true);
      },
    };
    let done = false;
    void settle(resources, timers).then(() => void (done = true));
    for (const at of arrivals) {
      advanceTo(at);
      listener();
    }
    advanceTo(doneAt - 1);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(done).toBe(false);
    advanceTo(doneAt);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(done).toBe(true);
    expect(stopped).toBe(true);
  });

  it("gives base64 built piece by piece that equals the whole image's", () => {
    const bytes = new Uint8Array(100_000).map((_, i) => (i * 31 + (i >> 8)) & 0xff);
    expect(base64Of(bytes)).toBe(Buffer.from(bytes).toString("base64"));
  });

  it.each([
    ["WebP when the platform writes it", ["image/webp", "image/jpeg"], "image/webp"],
    ["JPEG when WebP quietly comes back as PNG", ["image/jpeg"], "image/jpeg"],
    ["nothing when neither can be written", [], null],
  ] as [string, string[], string | null][])("encodes %s", async (_case, supported, expected) => {
    const asked: [string, number | undefined][] = [];
    const canvas = {
      convertToBlob: async ({ type, quality }: { type: string; quality?: number }) => {
        asked.push([type, quality]);
        return new Blob([new Uint8Array([1, 2, 3])], { type: supported.includes(type) ? type : "image/png" });
      },
    } as unknown as AnyCanvas;
    const text = await encodePreview(canvas);
    expect(text).toBe(expected === null ? "" : "AQID");
    expect(asked[0]).toEqual(["image/webp", 0.82]);
    expect(asked.at(-1)![0]).toBe(expected ?? "image/jpeg");
  });
});
