import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { followOtherTabsSwitch, HttpMetricsTracker } from "./metrics-http";

interface Sent {
  readonly url: string;
  readonly init: RequestInit;
  readonly events: unknown[];
}

let sent: Sent[];
let on: boolean;
let tracker: HttpMetricsTracker;

function makeTracker(options: { credentials?: RequestCredentials; fail?: boolean } = {}) {
  return new HttpMetricsTracker(
    { get: () => on, set: (next) => void (on = next) },
    {
      credentials: options.credentials,
      fetch: async (url, init = {}) => {
        sent.push({ url: String(url), init, events: (JSON.parse(String(init.body)) as { events: unknown[] }).events });
        if (options.fail) throw new TypeError("Failed to fetch");
        return new Response(null, { status: 204 });
      },
      timers: { setTimeout: (run, ms) => setTimeout(run, ms), clearTimeout: (handle) => clearTimeout(handle as never) },
    },
  );
}

beforeEach(() => {
  vi.useFakeTimers();
  sent = [];
  on = true;
  tracker = makeTracker();
});
afterEach(() => vi.useRealTimers());

describe("batching", () => {
  it("sends one batch 30 seconds after the first hit, not extended by later hits", () => {
    tracker.track("editor_opened");
    vi.advanceTimersByTime(20_000);
    tracker.track("album_created", { source: "blank" });
    vi.advanceTimersByTime(9_999);
    expect(sent).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(sent.map((request) => request.events)).toEqual([
      [{ e: "editor_opened" }, { e: "album_created", p: { source: "blank" } }],
    ]);
    expect(sent[0]!.url).toBe("/api/metrics");
    expect(sent[0]!.init).toMatchObject({
      method: "POST",
      headers: { "content-type": "application/json" },
      keepalive: true,
      credentials: "omit",
    });
  });

  it("sends 50 hits at once in one request, and the 51st starts a new 30-second period", () => {
    for (let index = 0; index < 50; index++) tracker.track("editor_opened");
    expect(sent.map((request) => request.events.length)).toEqual([50]);
    tracker.track("photos_added", { bucket: "1-20" });
    vi.advanceTimersByTime(29_999);
    expect(sent).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(sent[1]!.events).toEqual([{ e: "photos_added", p: { bucket: "1-20" } }]);
  });

  it("sends with the page's end when the page is left 5 seconds after a hit, and nothing more later", () => {
    const page = new EventTarget();
    tracker.listen(page as unknown as Window);
    tracker.track("editor_opened");
    vi.advanceTimersByTime(5_000);
    page.dispatchEvent(new Event("pagehide"));
    expect(sent).toHaveLength(1);
    vi.advanceTimersByTime(60_000);
    expect(sent).toHaveLength(1);
  });

  it("sends the page's own credentials when told to, as inside the shell", () => {
    tracker = makeTracker({ credentials: "same-origin" });
    tracker.track("editor_opened");
    tracker.flush();
    expect(sent[0]!.init.credentials).toBe("same-origin");
  });

  it("loses a batch whose sending fails, without telling the caller", async () => {
    tracker = makeTracker({ fail: true });
    tracker.track("editor_opened");
    expect(() => tracker.flush()).not.toThrow();
    await vi.runAllTimersAsync();
    tracker.flush();
    expect(sent).toHaveLength(1);
  });
});

describe("cleaning", () => {
  it.each<{ name: string; event: string; props: Record<string, string>; queued: unknown }>([
    {
      name: "an unknown format is dropped, the goal kept",
      event: "export_done",
      props: { goal: "print", format: "webp" },
      queued: { e: "export_done", p: { goal: "print" } },
    },
    {
      name: "a two-digit code leaves no properties",
      event: "error_shown",
      props: { code: "QMR-12" },
      queued: { e: "error_shown" },
    },
    {
      name: "an id of 65 characters is dropped",
      event: "layout_replaced",
      props: { from: "a".repeat(65) },
      queued: { e: "layout_replaced" },
    },
    {
      name: "an id beginning with _ is dropped",
      event: "auto_layout",
      props: { style: "_x", pages: "21-100" },
      queued: { e: "auto_layout", p: { pages: "21-100" } },
    },
    { name: "an event outside the catalogue is not queued", event: "album_deleted", props: {}, queued: null },
    { name: "an inherited name is no event", event: "toString", props: {}, queued: null },
  ])("$name", ({ event, props, queued }) => {
    tracker.track(event as never, props);
    tracker.flush();
    expect(sent.map((request) => request.events[0])).toEqual(queued ? [queued] : []);
  });
});

describe("switching off", () => {
  it("queues nothing while off", () => {
    on = false;
    tracker.track("editor_opened");
    on = true;
    tracker.flush();
    expect(sent).toEqual([]);
  });

  it.each([
    { control: "the tracker's own switch", off: () => tracker.setEnabled(false) },
    {
      control: "another control writing the setting",
      off: () => {
        on = false;
        tracker.settingChanged();
      },
    },
  ])("drops 10 queued hits at once when $control turns counting off", ({ off }) => {
    for (let index = 0; index < 10; index++) tracker.track("editor_opened");
    off();
    expect(on).toBe(false);
    // Turned on again before the period ends: what was queued before is gone for good.
    tracker.setEnabled(true);
    vi.advanceTimersByTime(60_000);
    tracker.flush();
    expect(sent).toEqual([]);
  });
});

describe("another tab's switch", () => {
  it("is taken over from the stored settings record, and a record of another form changes nothing", () => {
    const page = new EventTarget();
    const writes: boolean[] = [];
    followOtherTabsSwitch(page as unknown as Window, "quilmora.settings", {
      get: () => on,
      set: (next) => {
        writes.push(next);
        on = next;
      },
    });
    const store = (key: string, newValue: string | null) =>
      page.dispatchEvent(Object.assign(new Event("storage"), { key, newValue }));
    store("quilmora.settings", "{broken");
    store("quilmora.settings", JSON.stringify({ values: { "privacy.metrics": false } }));
    store("qmr.theme", JSON.stringify({ v: 1, values: { "privacy.metrics": false } }));
    store("quilmora.settings", JSON.stringify({ v: 1, values: { "privacy.metrics": true } }));
    expect(writes).toEqual([]);
    store("quilmora.settings", JSON.stringify({ v: 1, values: { "privacy.metrics": false } }));
    expect(writes).toEqual([false]);
  });
});
