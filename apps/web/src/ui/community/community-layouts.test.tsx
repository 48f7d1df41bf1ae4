// @vitest-environment jsdom
import type { CommunityPage, LayoutTemplate } from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CommunityLayouts } from "./community-layouts";
import { entry, fakeCommunity, mount, press, type Mounted } from "./fakes.testing";
import { ReportDialog } from "./report-dialog";

let shown: Mounted;
afterEach(() => shown.unmount());

/** A promise the test settles when it wants. */
function later<T>() {
  let settle!: (value: T) => void;
  const promise = new Promise<T>((resolve) => (settle = resolve));
  return { promise, settle };
}

const names = () => [...shown.host.querySelectorAll(".community-name")].map((name) => name.textContent);

async function choose(label: string, value: string) {
  const select = shown.host.querySelector<HTMLSelectElement>(`select[aria-label="${label}"]`)!;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(select, value);
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

describe("the community library browser", () => {
  it("shows only the newest filters' first page when an older page answers late", async () => {
    const wedding = later<CommunityPage>();
    const list = vi.fn((query: { group?: string; cursor?: string }) =>
      query.cursor === "c2"
        ? Promise.resolve({ items: [entry("f2", { name: "Gia đình 2" })], next: null })
        : query.group === "Gia đình"
          ? Promise.resolve({ items: [entry("f1", { name: "Gia đình 1" })], next: "c2" })
          : wedding.promise,
    );
    const props = { photos: 2, kindOk: () => true, onUse: () => undefined, toast: () => undefined };
    shown = await mount(<CommunityLayouts {...props} />, { community: fakeCommunity({ list }) });
    expect(shown.text()).toContain("Đang tải kho cộng đồng…");

    await choose("Nhóm mẫu cộng đồng", "Gia đình");
    await act(async () => wedding.settle({ items: [entry("w1", { name: "Cưới 1" })], next: null }));
    expect(names()).toEqual(["Gia đình 1"]);
    expect(list).toHaveBeenLastCalledWith({ group: "Gia đình", photos: 2, sort: "popular" });

    await press(shown.button("Xem thêm"));
    expect(names()).toEqual(["Gia đình 1", "Gia đình 2"]);
    expect(shown.button("Xem thêm")).toBeUndefined();

    await press(shown.button("Mới"));
    expect(list).toHaveBeenLastCalledWith({ group: "Gia đình", photos: 2, sort: "new" });
    expect(names()).toEqual(["Gia đình 1"]);
  });

  it("takes the same library layout twice as two own layouts with their own ids", async () => {
    const library = LAYOUTS.find((layout) => layout.kind === "page" && !layout.grid)!;
    let next = 0;
    const community = fakeCommunity({
      list: vi.fn(async () => ({
        items: [entry("x1", { name: "Hoa cúc", author: "Studio Ánh Dương", authorSlug: "studio-anh-duong" })],
        next: null,
      })),
      get: vi.fn(async () => library as unknown),
    });
    const used: LayoutTemplate[] = [];
    const toasts: string[] = [];
    const props = {
      photos: null,
      kindOk: () => true,
      onUse: (l: LayoutTemplate) => void used.push(l),
      toast: (m: string) => void toasts.push(m),
    };
    shown = await mount(<CommunityLayouts {...props} />, {
      community,
      id: () => `${(next += 1)}`.padStart(16, "0"),
      publicOrigin: "https://quilmora.test",
    });
    const link = shown.host.querySelector<HTMLAnchorElement>(".community-by a")!;
    expect(link.href).toBe("https://quilmora.test/tac-gia/studio-anh-duong/");
    expect(link.textContent).toBe("Studio Ánh Dương");

    const use = shown.button("Dùng mẫu Hoa cúc, 3 ảnh, của Studio Ánh Dương");
    await press(use);
    await press(use);
    expect(used.map((layout) => layout.id)).toEqual(["cd0000000000000001", "cd0000000000000002"]);
    expect(used.every((layout) => layout.name === "Hoa cúc" && layout.category === "Mẫu của tôi")).toBe(true);
    expect(toasts).toEqual(['Đã thêm "Hoa cúc" vào Mẫu của tôi', 'Đã thêm "Hoa cúc" vào Mẫu của tôi']);
  });

  it("says nothing was added when the host could not keep the layout", async () => {
    const library = LAYOUTS.find((layout) => layout.kind === "page" && !layout.grid)!;
    const community = fakeCommunity({
      list: vi.fn(async () => ({ items: [entry("x1", { name: "Hoa cúc" })], next: null })),
      get: vi.fn(async () => library as unknown),
    });
    const toasts: string[] = [];
    const props = { photos: null, kindOk: () => true, onUse: () => false, toast: (m: string) => void toasts.push(m) };
    shown = await mount(<CommunityLayouts {...props} />, { community, id: () => "0000000000000001" });
    await press(shown.button("Dùng mẫu Hoa cúc, 3 ảnh, của Ẩn danh"));
    expect(toasts).toEqual([]);
  });

  it("shows a failed first page with a retry that loads it again", async () => {
    const list = vi
      .fn()
      .mockRejectedValueOnce(new Error("HTTP 502"))
      .mockResolvedValue({ items: [entry("a")], next: null });
    const props = { photos: null, kindOk: () => true, onUse: () => undefined, toast: () => undefined };
    shown = await mount(<CommunityLayouts {...props} />, { community: fakeCommunity({ list }) });
    expect(shown.text()).toContain("QMR-705");
    expect(names()).toEqual([]);
    await press(shown.button("Thử lại"));
    expect(names()).toEqual(["Mẫu a"]);
    expect(shown.text()).not.toContain("QMR-705");
  });
});

describe("the report dialog", () => {
  it.each([
    ["the first report", { ok: true }, "Đã gửi báo cáo. Cảm ơn bạn.", true],
    [
      "a second report of the same layout",
      { ok: false, reason: "already_reported" },
      "Bạn đã báo cáo mẫu này rồi.",
      true,
    ],
    ["a signed-out user", { ok: false, reason: "login_required" }, "Cần đăng nhập để báo cáo mẫu.", false],
    ["a failed report", { ok: false, reason: "network" }, "Chưa gửi được báo cáo.", false],
  ])("words %s", async (_case, answer, words, closes) => {
    const report = vi.fn(async () => answer);
    const toasts: string[] = [];
    const onClose = vi.fn();
    shown = await mount(
      <ReportDialog id="x1" name="Hoa cúc" onClose={onClose} toast={(message) => void toasts.push(message)} />,
      { community: fakeCommunity({ report }) },
    );
    expect(shown.text()).toContain('Báo cáo mẫu "Hoa cúc"');
    const note = document.body.querySelector("textarea")!;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(note, "  chép của tôi  ");
      note.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await press(shown.button("Gửi báo cáo"));
    expect(report).toHaveBeenCalledWith("x1", { category: "copyright", note: "chép của tôi" });
    expect(onClose).toHaveBeenCalledTimes(closes ? 1 : 0);
    expect(closes ? toasts : [document.body.querySelector('[role="alert"]')?.textContent]).toEqual([words]);
  });
});
