import { afterEach, describe, expect, it, vi } from "vitest";
import { createSlotPool, nativeExportOn, slotEnvironment, type SlotPool, type WebViewBridge } from "./slot-pool";

type Listener = Parameters<WebViewBridge["addEventListener"]>[1];

/** A script bridge whose buffers the test announces. */
function bridge() {
  let listener: Listener = () => undefined;
  return {
    bridge: {
      addEventListener: (_type: "sharedbufferreceived", handler: Listener) => {
        listener = handler;
      },
    },
    announce(additionalData: unknown, bytes: number) {
      listener({ additionalData, getBuffer: () => new ArrayBuffer(bytes) });
    },
  };
}

const slotAnnouncement = (slot: number) => ({ quilmora: "export-slot", slot, size: 64 });

afterEach(() => {
  vi.useRealTimers();
});

describe("createSlotPool with shared buffers", () => {
  it("keeps the first buffer of a slot, ignores other announcements and takes the smallest size", async () => {
    const view = bridge();
    const pool = createSlotPool({
      kind: "shared",
      bridge: view.bridge,
      requestSlots: async () => ({ slots: 2, size: 1 }),
    });
    view.announce(slotAnnouncement(0), 64 * 1024 * 1024);
    view.announce(slotAnnouncement(0), 16);
    view.announce({ quilmora: "other", slot: 1 }, 8);
    view.announce("export-slot", 8);
    view.announce(slotAnnouncement(1), 32 * 1024 * 1024);
    await pool.ready;
    expect(pool.count).toBe(2);
    expect(pool.size).toBe(33_554_432);
    const first = await pool.acquire();
    expect(first.slot).toBe(0);
    expect(first.view?.length).toBe(64 * 1024 * 1024);
  });

  it("settles after the arrival time-out when fewer buffers arrive than the shell announced", async () => {
    vi.useFakeTimers();
    const view = bridge();
    const pool = createSlotPool({
      kind: "shared",
      bridge: view.bridge,
      requestSlots: async () => ({ slots: 4, size: 8 }),
    });
    let settled = false;
    void pool.ready.then(() => (settled = true));
    for (const slot of [0, 1, 2]) view.announce(slotAnnouncement(slot), 8);
    await vi.advanceTimersByTimeAsync(2999);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
    expect(pool.count).toBe(3);
  });

  it("settles at once when the shell offers none or the request fails", async () => {
    for (const requestSlots of [async () => ({ slots: 0, size: 0 }), () => Promise.reject(new Error("offline"))]) {
      const pool = createSlotPool({ kind: "shared", bridge: bridge().bridge, requestSlots });
      await pool.ready;
      expect(pool.count).toBe(0);
    }
  });
});

describe("createSlotPool with body slots", () => {
  it("numbers the slots the shell announces, holding no memory for them", async () => {
    const pool = createSlotPool({ kind: "body", requestSlots: async () => ({ slots: 3, size: 67_108_864 }) });
    await pool.ready;
    expect([pool.count, pool.size]).toEqual([3, 67_108_864]);
    const slots = await Promise.all([pool.acquire(), pool.acquire(), pool.acquire()]);
    expect(slots).toEqual([0, 1, 2].map((slot) => ({ slot, view: null })));
  });

  it("hands released slots to waiters first come, first served", async () => {
    const pool = createSlotPool({ kind: "body", requestSlots: async () => ({ slots: 1, size: 8 }) });
    await pool.ready;
    const order: string[] = [];
    const held = await pool.acquire();
    const waiting = ["a", "b"].map((name) => pool.acquire().then((slot) => (order.push(name), slot)));
    pool.release(held.slot);
    const a = await waiting[0]!;
    expect(order).toEqual(["a"]);
    pool.release(a.slot);
    await waiting[1];
    expect(order).toEqual(["a", "b"]);
  });
});

describe("the page's pool", () => {
  const shell = { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x64" } };

  it("has no environment outside the shell, body slots in it, and shared buffers with a script bridge", () => {
    expect(slotEnvironment({})).toBeNull();
    expect(slotEnvironment(shell)?.kind).toBe("body");
    expect(slotEnvironment({ ...shell, chrome: { webview: bridge().bridge } })?.kind).toBe("shared");
    expect(slotEnvironment({ ...shell, chrome: { webview: {} } })?.kind).toBe("body");
  });

  it("is on with slots unless the switch says 0; unreadable storage counts as on", async () => {
    const pool: SlotPool = createSlotPool({ kind: "body", requestSlots: async () => ({ slots: 2, size: 8 }) });
    await pool.ready;
    const storage = (value: string | null) => () => ({ getItem: () => value }) as unknown as Storage;
    expect(nativeExportOn(pool, storage(null))).toBe(true);
    expect(nativeExportOn(pool, storage("0"))).toBe(false);
    expect(nativeExportOn(pool, storage("1"))).toBe(true);
    expect(
      nativeExportOn(pool, () => {
        throw new Error("blocked");
      }),
    ).toBe(true);
    expect(nativeExportOn(createSlotPool(null), storage(null))).toBe(false);
  });
});
