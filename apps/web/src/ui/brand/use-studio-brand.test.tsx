// @vitest-environment jsdom
import {
  AppError,
  type BrandLogo,
  type StudioBrandRow,
  type StudioBrandStore,
  type StudioLogo,
} from "@quilmora/application";
import { EMPTY_PROFILE } from "@quilmora/domain";
import { act, useEffect } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { useStudioBrand, type StudioBrandState } from "./use-studio-brand";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const storedLogo: StudioLogo = { blob: new Blob(["old"]), width: 400, height: 200, name: "cu.png" };
const newLogo: BrandLogo = { data: new Blob(["new"]), width: 300, height: 300, name: "moi.png" };

class FakeStore implements StudioBrandStore {
  settings: unknown[] = [];
  logos: (StudioLogo | null)[] = [];
  failWrites = false;
  constructor(readonly row: StudioBrandRow | null) {}
  async read() {
    return this.row;
  }
  async writeSettings(_owner: string, settings: unknown) {
    if (this.failWrites) throw new Error("quota");
    this.settings.push(structuredClone(settings));
  }
  async writeLogo(_owner: string, logo: StudioLogo | null) {
    this.logos.push(logo);
  }
}

let root: Root | null = null;
const seen: { state: StudioBrandState } = { state: null as never };
function Probe() {
  const state = useStudioBrand();
  useEffect(() => {
    seen.state = state;
  });
  return null;
}

async function start(store: FakeStore, prepareLogo = vi.fn(async () => newLogo), profile: object | null = null) {
  const services = {
    brand: { store, prepareLogo, logoPreviewUrl: () => "blob:logo", drawWatermarkPreview: async () => undefined },
    clock: { now: () => Date.now() },
    profiles: { read: (account: string) => (account === "u1" ? profile : null), write: () => undefined },
  } as unknown as Services;
  const session = { user: { id: "u1", email: "a@b.c" } } as unknown as SessionState;
  root = createRoot(document.createElement("div"));
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <Probe />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
  return prepareLogo;
}

/** Runs an action, then lets the given milliseconds pass. */
async function step(action: () => unknown, ms = 0) {
  await act(async () => {
    await action();
  });
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

const options = () => seen.state.brand!.settings.options;

beforeEach(() => vi.useFakeTimers({ now: 1_750_000_000_000 }));
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  vi.useRealTimers();
});

describe("useStudioBrand", () => {
  const studio = "Ánh Dương ".repeat(7);
  it.each([
    ["the profile's studio name, cut to 60", null, studio, [...studio].slice(0, 60).join("")],
    ["a stored name over the profile's", { options: { text: "Hoa Studio" } }, studio, "Hoa Studio"],
    ["nothing without a profile", null, undefined, ""],
  ])("marks with %s", async (_case, settings, name, text) => {
    const profile = name === undefined ? null : { ...EMPTY_PROFILE, name: "Lan", studio: name };
    await start(new FakeStore(settings && { settings, logo: null }), undefined, profile);
    expect(options().text).toBe(text);
  });

  it("saves 300 ms after the last edit, never just for loading", async () => {
    const store = new FakeStore({ settings: { options: { sizePct: 2, text: "Hoa Studio" } }, logo: null });
    await start(store);
    await step(() => undefined, 5_000);
    expect(options().sizePct).toBe(3);
    expect(store.settings).toEqual([]);

    await step(() => seen.state.setOptions({ opacityPct: 40 }), 200);
    await step(() => seen.state.setOptions({ opacityPct: 50 }), 299);
    expect(store.settings).toEqual([]);
    await step(() => undefined, 1);
    expect(store.settings).toHaveLength(1);
    expect(store.settings[0]).toMatchObject({ options: { opacityPct: 50, sizePct: 3 }, useForReview: false });
  });

  it("makes one undo step of a slider's moves under 1 s apart, and a new one after a pause or for another control", async () => {
    await start(new FakeStore(null));
    for (const size of [20, 30, 40]) await step(() => seen.state.setOptions({ sizePct: size }), 900);
    await step(() => undefined, 100);
    await step(() => seen.state.setOptions({ sizePct: 50 }), 100);
    await step(() => seen.state.setOptions({ sizePct: 60 }), 100);
    await step(() => seen.state.setOptions({ opacityPct: 30 }), 100);

    await step(() => seen.state.undo());
    expect([options().sizePct, options().opacityPct]).toEqual([60, 85]);
    await step(() => seen.state.undo());
    expect(options().sizePct).toBe(40);
    await step(() => seen.state.undo());
    expect(options().sizePct).toBe(14);
    expect(seen.state.canUndo).toBe(false);
  });

  it("stores a picked logo at once, and undoing the pick puts the stored one back in the store", async () => {
    const store = new FakeStore({ settings: { options: { source: "text", text: "Hoa" } }, logo: storedLogo });
    const prepare = await start(store);
    const file = new File(["x"], "moi.png", { type: "image/png" });
    await step(() => seen.state.pickLogo(file));
    expect(prepare).toHaveBeenCalledWith(file);
    expect(seen.state.brand!.logo).toBe(newLogo);
    expect(options().source).toBe("logo");
    expect(store.logos).toEqual([{ blob: newLogo.data, width: 300, height: 300, name: "moi.png" }]);

    await step(() => seen.state.undo(), 300);
    expect(seen.state.brand!.logo?.name).toBe("cu.png");
    expect(options().source).toBe("text");
    expect(store.logos[1]).toEqual(storedLogo);
    expect(store.settings.at(-1)).toMatchObject({ options: { source: "text" } });
  });

  it("shows a refused logo as QMR-208 and a failed save as QMR-302, changing nothing for the refusal", async () => {
    const store = new FakeStore(null);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await start(
      store,
      vi.fn(async () => Promise.reject(new AppError("QMR-208", "to.png: 12.0 MB > 10.0 MB"))),
    );
    await step(() => seen.state.pickLogo(new File(["x"], "to.png", { type: "image/png" })));
    expect(seen.state.error?.code).toBe("QMR-208");
    expect([seen.state.brand!.logo, seen.state.canUndo, seen.state.busy]).toEqual([null, false, false]);

    store.failWrites = true;
    await step(() => seen.state.setUse("review", true), 300);
    expect(seen.state.error?.code).toBe("QMR-302");
    expect(seen.state.error?.detail).toBe("logo studio");
    error.mockRestore();
  });

  it("applies a style's preset, and resets only the placement", async () => {
    await start(
      new FakeStore({ settings: { options: { text: "Hoa Studio", font: "script" }, useForReview: true }, logo: null }),
    );
    await step(() => seen.state.setStyle("tile"));
    expect(options()).toMatchObject({ style: "tile", sizePct: 22, opacityPct: 16 });
    await step(() => seen.state.setOptions({ position: "top-left", marginPct: 7.5 }));
    await step(() => seen.state.reset());
    expect(options()).toMatchObject({
      style: "mark",
      position: "bottom-right",
      sizePct: 14,
      opacityPct: 85,
      marginPct: 3,
      text: "Hoa Studio",
      font: "script",
    });
    expect(seen.state.brand!.settings.useForReview).toBe(true);
  });

  it("keeps each target's mark the same object until the settings change", async () => {
    await start(new FakeStore({ settings: { options: { text: "Hoa" }, useForReview: true }, logo: null }));
    const review = seen.state.watermark("review");
    expect(review?.source).toBe("text");
    expect(seen.state.watermark("social")).toBeNull();
    await step(() => undefined, 2_000);
    expect(seen.state.watermark("review")).toBe(review);
    await step(() => seen.state.setOptions({ opacityPct: 30 }));
    expect(seen.state.watermark("review")?.options.opacityPct).toBe(30);
  });
});
