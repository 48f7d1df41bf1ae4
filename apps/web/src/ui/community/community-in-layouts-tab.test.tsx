// @vitest-environment jsdom
import type { Album, LayoutPrefs, LayoutTemplate } from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import { act } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { album as fixtureAlbum } from "../../../../../packages/domain/src/testing/album-fixture";
import { PanelHarness } from "../editor/elements/panel-harness.testing";
import { entry, fakeCommunity, memoryCommunity, submission } from "./fakes.testing";

vi.mock("../editor/tray/photo-tray", () => ({ PhotoTray: () => null }));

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

const own = (id: string, name: string): LayoutTemplate => ({
  ...LAYOUTS.find((layout) => layout.kind === "page")!,
  id,
  name,
  category: "Mẫu của tôi",
});

function services(
  community: ReturnType<typeof fakeCommunity>,
  memory = memoryCommunity(),
  custom: LayoutTemplate[] = [],
) {
  const prefs: LayoutPrefs = { custom, favorites: [], usage: {} };
  return {
    metrics: { track: () => undefined },
    id: () => "0123456789abcdef",
    clock: { now: () => 1 },
    layoutPrefs: { read: () => prefs, write: () => undefined },
    community,
    communityMemory: memory,
  };
}

async function open(book: Album, with_: object, set: string) {
  harness = new PanelHarness(book, with_);
  harness.tab = "layout";
  await harness.render();
  const select = harness.host.querySelector<HTMLSelectElement>('select[aria-label="Bộ mẫu"]')!;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(select, set);
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await harness.render();
}

const useLabels = () =>
  [...harness.host.querySelectorAll<HTMLButtonElement>(".community-use")].map((button) => button.ariaLabel);

describe("the community pieces in the layouts tab", () => {
  it.each([
    ["flat", ["Dùng mẫu Mẫu p, 3 ảnh, của Ẩn danh", "Dùng mẫu Mẫu s, 3 ảnh, của Ẩn danh"]],
    ["sheet", ["Dùng mẫu Mẫu p, 3 ảnh, của Ẩn danh"]],
  ] as const)("offers the library's two-page layouts only to a flat-bound album: %s", async (binding, labels) => {
    const community = fakeCommunity({
      list: vi.fn(async () => ({ items: [entry("p"), entry("s", { kind: "spread" })], next: null })),
    });
    const book = fixtureAlbum();
    await open({ ...book, spec: { ...book.spec, binding } }, services(community), "__cong-dong");
    expect(useLabels()).toEqual(labels);
  });

  it("marks a layout shared again after a rejection as pending, with no rejection notice", async () => {
    const community = fakeCommunity({
      mine: vi.fn(async () => ({
        items: [
          submission("new", "mine-a", { status: "pending" }),
          submission("old", "mine-a", { status: "rejected", reason: "Trùng mẫu" }),
        ],
      })),
    });
    await open(fixtureAlbum(), services(community, memoryCommunity(), [own("mine-a", "Cưới xanh")]), "Mẫu của tôi");
    const cell = harness.host.querySelector(".layout-cell")!;
    expect(cell.querySelector(".share-badge")?.textContent).toBe("Chờ duyệt");
    expect(harness.host.querySelector(".rejected-notice")).toBeNull();
  });

  it("shows a rejection once: acknowledged, it does not come back after a reload", async () => {
    const memory = memoryCommunity();
    const answer = async () => ({
      items: [submission("r1", "mine-b", { status: "rejected", name: "Cưới đỏ", reason: "Ảnh mờ" })],
    });
    const custom = [own("mine-b", "Cưới đỏ")];
    await open(fixtureAlbum(), services(fakeCommunity({ mine: vi.fn(answer) }), memory, custom), "Mẫu của tôi");
    const notice = harness.host.querySelector(".rejected-notice")!;
    expect(notice.textContent).toContain("Layout này không được duyệt lên kho");
    expect(notice.textContent).toContain("Cưới đỏ: Ảnh mờ");
    expect(harness.host.querySelector(".share-badge")?.textContent).toBe("Chưa được duyệt");
    await harness.act(() => notice.querySelector("button")!.click());
    expect(harness.host.querySelector(".rejected-notice")).toBeNull();
    harness.unmount();

    // A new page load: a new gateway and store, the same computer.
    await open(fixtureAlbum(), services(fakeCommunity({ mine: vi.fn(answer) }), memory, custom), "Mẫu của tôi");
    expect(harness.host.querySelector(".share-badge")?.textContent).toBe("Chưa được duyệt");
    expect(harness.host.querySelector(".rejected-notice")).toBeNull();
  });

  it("invites to share the unshared own layouts only in My layouts, until turned off", async () => {
    const memory = memoryCommunity();
    const custom = [
      own("mine-a", "Cưới xanh"),
      own("mine-b", "Cưới đỏ"),
      own("cd0123", "Từ kho"),
      own("mine-c", "Đã gửi"),
    ];
    const community = fakeCommunity({ mine: vi.fn(async () => ({ items: [submission("s", "mine-c")] })) });
    await open(fixtureAlbum(), services(community, memory, custom), "Mẫu của tôi");
    const hint = () => harness.host.querySelector(".share-hint");
    expect(hint()?.textContent).toContain("Bạn có 2 mẫu chưa chia sẻ lên Kho cộng đồng.");

    await harness.act(() => hint()!.querySelector("button")!.click());
    const rows = [...document.body.querySelectorAll(".share-row-name")].map((row) => row.textContent);
    expect(rows).toEqual(["Cưới xanh", "Cưới đỏ"]);
    await harness.act(() =>
      [...document.body.querySelectorAll<HTMLButtonElement>(".share-dialog button")]
        .find((b) => b.textContent === "Huỷ")!
        .click(),
    );

    await harness.act(() => hint()!.querySelector<HTMLButtonElement>('[aria-label="Tắt gợi ý chia sẻ"]')!.click());
    expect(hint()).toBeNull();
    expect(memory.hintOff).toBe(true);
  });
});
