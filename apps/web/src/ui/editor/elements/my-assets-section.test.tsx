// @vitest-environment jsdom
import type { PersonalAsset, PersonalAssetServices, PreparedAsset } from "@quilmora/application";
import { newAssetElement } from "@quilmora/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import { album, pane, spread } from "../../../../../../packages/domain/src/testing/album-fixture";
import { PanelHarness } from "./panel-harness.testing";

vi.mock("../tray/photo-tray", () => ({ PhotoTray: () => null }));

let harness: PanelHarness;
afterEach(() => harness.unmount());

const LOGO = "a".repeat(64);

/** My images in memory: enough of the store for listing, hiding, removing and putting back. */
class MemoryAssets implements Partial<PersonalAssetServices> {
  readonly rows = new Map<string, PreparedAsset>();
  readonly listeners = new Set<() => void>();
  changed = () => this.listeners.forEach((listener) => listener());
  list = async (): Promise<PersonalAsset[]> => [...this.rows.values()].map((row) => row.asset);
  update = async (id: string, change: { hidden?: boolean; name?: string }) => {
    const row = this.rows.get(id)!;
    this.rows.set(id, { ...row, asset: { ...row.asset, ...change } });
    this.changed();
  };
  remove = async (id: string) => {
    const row = this.rows.get(id) ?? null;
    this.rows.delete(id);
    this.changed();
    return row;
  };
  put = async (prepared: PreparedAsset) => {
    this.rows.set(prepared.asset.id, prepared);
    this.changed();
    return "added" as const;
  };
  thumbUrl = async () => null;
  onChange = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const button = (text: string) =>
  [...document.querySelectorAll<HTMLElement>("button, [role^='menuitem']")].find((b) => b.textContent === text)!;

describe("My images", () => {
  it("hides an image only the open, unsaved album uses, and brings it back on undo", async () => {
    const store = new MemoryAssets();
    const asset: PersonalAsset = {
      id: LOGO,
      name: "logo.png",
      kind: "raster",
      width: 400,
      height: 200,
      mime: "image/png",
      bytes: 10,
      createdAt: 1,
    };
    const blob = new Blob(["x"]);
    store.rows.set(LOGO, { asset, file: blob, preview: blob, thumb: blob });
    // The open album places the logo; the stored albums know nothing of it yet.
    const placed = newAssetElement("logo-el", asset, 1, "left");
    const book = album({ spreads: [spread("s1", pane("l", "left", [placed]), pane("r", "right"))] });
    harness = new PanelHarness(book, { personalAssets: store, albums: { list: async () => [] }, id: () => "n1" });
    harness.tab = "decor";
    await harness.render();
    await harness.act(flush);

    await harness.act(() => document.querySelector<HTMLElement>('[aria-label="Tuỳ chọn cho logo.png"]')!.click());
    await harness.act(() => button("Xoá khỏi kho").click());
    await harness.act(flush);
    expect(document.querySelector('[role="dialog"], [role="alertdialog"]')!.textContent).toContain(
      "Ảnh đang dùng trong 1 album: Cưới Lan & Minh.",
    );
    const confirm = [
      ...document.querySelectorAll<HTMLElement>('[role="dialog"] button, [role="alertdialog"] button'),
    ].find((b) => b.textContent === "Xoá khỏi kho")!;
    await harness.act(() => confirm.click());
    await harness.act(flush);
    expect(store.rows.get(LOGO)!.asset.hidden).toBe(true);
    expect(harness.host.querySelector('[aria-label="logo.png"]')).toBeNull();
    expect(harness.host.textContent).toContain('Đã cất "logo.png" khỏi kho.');

    await harness.act(() => button("Hoàn tác").click());
    await harness.act(flush);
    expect(store.rows.get(LOGO)!.asset.hidden).toBe(false);
    expect(harness.host.querySelector('[aria-label="logo.png"]')).not.toBeNull();
  });
});
