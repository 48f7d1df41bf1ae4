import { describe, expect, it, vi } from "vitest";
import { NativeOriginalsWarmup } from "./originals-warmup";
import { createNativePhotos } from "./photo-ledger";
import { stubShell } from "./testing/stub-shell";

const A = "p_" + "a".repeat(24);
const B = "p_" + "b".repeat(24);

describe("NativeOriginalsWarmup", () => {
  it("sends the list and then the empty list, in that order, even when the first send fails", async () => {
    const log: string[] = [];
    const shell = stubShell({
      "photos/prefetch": async ({ json }) => {
        const { ids } = json as { ids: string[] };
        log.push(`sent ${ids.length}`);
        if (ids.length === 0) return { json: { ok: true, queued: 0 } };
        // A slow failure: the empty list must still wait for it.
        await new Promise((resolve) => setTimeout(resolve, 20));
        log.push("failed");
        return { status: 500, json: { error: "io" } };
      },
    });
    const warmup = new NativeOriginalsWarmup(createNativePhotos(shell.call));
    warmup.start([]);
    warmup.start([A, B]);
    warmup.stop();
    await vi.waitFor(() => expect(log).toEqual(["sent 2", "failed", "sent 0"]), { timeout: 30_000 });
    expect(shell.seen.map((request) => request.json)).toEqual([{ ids: [A, B] }, { ids: [] }]);
  });
});
