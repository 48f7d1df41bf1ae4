// @vitest-environment jsdom
import type { Album, LayoutPrefs, Pane } from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { album as fixtureAlbum, pane, spread } from "../../../../../../packages/domain/src/testing/album-fixture";
import { fakeCommunity, memoryCommunity } from "../../community/fakes.testing";
import { recordingMetrics } from "../../notices/fakes.testing";
import { PanelHarness } from "./panel-harness.testing";

vi.mock("../tray/photo-tray", () => ({ PhotoTray: () => null }));

// Previews draw only near the visible part of the list; here none is, so no canvas is drawn.
beforeAll(() => {
  vi.stubGlobal(
    "IntersectionObserver",
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
});

let harness: PanelHarness;
afterEach(() => harness.unmount());

const onePage = LAYOUTS.find((layout) => layout.kind === "page" && layout.category !== LAYOUTS[0]!.category)!;

function layoutServices() {
  const written: LayoutPrefs[] = [];
  const metrics = recordingMetrics();
  return {
    written,
    metrics,
    services: {
      metrics,
      id: (() => {
        let n = 0;
        return () => `id${(n += 1)}`;
      })(),
      clock: { now: () => 1234 },
      layoutPrefs: { read: () => null, write: (_owner: string, prefs: LayoutPrefs) => void written.push(prefs) },
      community: fakeCommunity(),
      communityMemory: memoryCommunity(),
    },
  };
}

async function open(book: Album, services: object) {
  harness = new PanelHarness(book, services);
  harness.tab = "layout";
  await harness.render();
}

const setSelect = () => harness.host.querySelector<HTMLSelectElement>('select[aria-label="Bộ mẫu"]')!;
/** The cell of the one-page layout under test. */
const cell = () =>
  [...harness.host.querySelectorAll<HTMLElement>(".layout-cell")].find((element) =>
    element.querySelector(`[title^="${onePage.name} ·"]`),
  )!;

describe("the layouts tab", () => {
  it("opens on the category the album's pages use most, and on the first category for a new album", async () => {
    const used = (id: string): Pane => ({ ...pane(id, "left"), layoutId: onePage.id });
    await open(fixtureAlbum({ spreads: [spread("s1", used("a"), used("b"))] }), layoutServices().services);
    expect(setSelect().value).toBe(onePage.category);
    harness.unmount();

    await open(fixtureAlbum(), layoutServices().services);
    expect(setSelect().value).toBe(LAYOUTS[0]!.category);
  });

  it("applies a one-page layout to the chosen page with a click, and counts its use", async () => {
    const { services, written } = layoutServices();
    await open(fixtureAlbum({ spreads: [spread("s1", pane("l", "left"), pane("r", "right"))] }), services);
    await harness.act(() => setSelectValue(onePage.category));
    await harness.act(() => harness.host.querySelector<HTMLElement>('[title="Áp cho trang phải"]')!.click());
    await harness.act(() => cell().querySelector<HTMLElement>(".layout-apply")!.click());
    expect(harness.commits).toBe(1);
    expect(harness.album.spreads[0]!.panes.map((p) => p.layoutId)).toEqual([null, onePage.id]);
    expect(written.at(-1)!.usage[onePage.id]).toEqual({ count: 1, last: 1234 });
  });

  it("applies a one-page layout to both pages in one undo step from the cell's menu, counting what it replaced", async () => {
    const { services, metrics } = layoutServices();
    const builtIn = LAYOUTS.find((layout) => layout.kind === "page" && layout.id !== onePage.id)!;
    const left: Pane = { ...pane("l", "left"), layoutId: builtIn.id };
    // A layout of the user's own is never sent by its id.
    const right: Pane = { ...pane("r", "right"), layoutId: "mine-wedding-7" };
    await open(fixtureAlbum({ spreads: [spread("s1", left, right)] }), services);
    await harness.act(() => setSelectValue(onePage.category));
    await harness.act(() =>
      cell().dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, clientX: 5, clientY: 5 })),
    );
    const both = [...document.querySelectorAll<HTMLElement>('[role^="menuitem"]')].find(
      (item) => item.textContent === "Áp cho cả hai trang",
    )!;
    await harness.act(() => both.click());
    expect(harness.commits).toBe(1);
    expect(harness.album.spreads[0]!.panes.map((p) => p.layoutId)).toEqual([onePage.id, onePage.id]);
    expect(metrics.hits).toEqual([
      ["layout_replaced", { from: builtIn.id }],
      ["layout_replaced", { from: "custom" }],
    ]);
  });
});

function setSelectValue(value: string) {
  const select = setSelect();
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(select, value);
  select.dispatchEvent(new Event("change", { bubbles: true }));
}
