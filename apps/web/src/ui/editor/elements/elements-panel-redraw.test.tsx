// @vitest-environment jsdom
import { updateElement } from "@quilmora/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import { album } from "../../../../../../packages/domain/src/testing/album-fixture";
import { PanelHarness } from "./panel-harness.testing";

// The photo tray has its own tests; here it only stands in its place.
vi.mock("../tray/photo-tray", () => ({ PhotoTray: () => null }));

const drawn = vi.hoisted(() => ({ count: 0 }));
vi.mock("./background-tab", () => ({
  BackgroundTab: () => {
    drawn.count += 1;
    return null;
  },
}));

let harness: PanelHarness;
afterEach(() => harness.unmount());

describe("the element browsers during a drag on the stage", () => {
  it("do not draw again while an element moves, and do when the page side changes", async () => {
    harness = new PanelHarness(album(), {});
    harness.tab = "bg";
    await harness.render();
    const before = drawn.count;
    const path = { spreadId: "s1", paneId: "s1l", elementId: "e1" };
    for (let x = 11; x < 20; x++) {
      harness.album = updateElement(harness.album, path, { x });
      await harness.render();
    }
    expect(drawn.count).toBe(before);

    harness.side = "right";
    await harness.render();
    expect(drawn.count).toBe(before + 1);
  });
});
