// @vitest-environment jsdom
import { type Album } from "@quilmora/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import { album as fixtureAlbum } from "../../../../../../packages/domain/src/testing/album-fixture";
import { PanelHarness } from "./panel-harness.testing";

// The photo tray has its own tests; here it only stands in its place.
vi.mock("../tray/photo-tray", () => ({ PhotoTray: () => null }));

let harness: PanelHarness;
afterEach(() => {
  harness.unmount();
  vi.restoreAllMocks();
});

const q = <E extends HTMLElement = HTMLElement>(selector: string) => harness.host.querySelector<E>(selector)!;
const byLabel = <E extends HTMLElement = HTMLElement>(label: string) => q<E>(`[aria-label="${label}"]`);

function setInput(input: HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement, value: string) {
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!.call(input, value);
  input.dispatchEvent(new Event(input instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));
}

const twoPages = (): Album => fixtureAlbum();

describe("the background tab", () => {
  it("paints both pages in one undo step when asked, and leaves nothing selected", async () => {
    harness = new PanelHarness(twoPages(), { id: () => "x" });
    harness.tab = "bg";
    harness.selection = { spreadId: "s1", paneId: "s1l", elementId: "e1" };
    await harness.render();
    await harness.act(() => q<HTMLInputElement>(".check-row input").click());
    await harness.act(() => byLabel("Nền màu #F7E6E2").click());
    expect(harness.commits).toBe(1);
    expect(harness.album.spreads[0]!.panes.map((pane) => pane.background)).toEqual([
      { type: "color", color: "#F7E6E2" },
      { type: "color", color: "#F7E6E2" },
    ]);
    expect(harness.selection).toBeNull();
  });

  it("paints only the chosen page, and keeps its theme filter across tabs", async () => {
    harness = new PanelHarness(twoPages(), { id: () => "x" });
    harness.tab = "bg";
    await harness.render();
    await harness.act(() => q('[title="Áp cho trang phải"]').click());
    await harness.act(() => byLabel("Nền chuyển màu Hồng phấn").click());
    const [left, right] = harness.album.spreads[0]!.panes;
    expect(left!.background).toEqual({ type: "color", color: "#FFFFFF" });
    expect(right!.background).toMatchObject({ type: "gradient", from: "#F6DCD5", to: "#FDF7F4", angle: 160 });

    const theme = byLabel<HTMLSelectElement>("Chủ đề nền");
    const chosen = theme.options[2]!.value;
    await harness.act(() => setInput(theme, chosen));
    harness.tab = "photos";
    await harness.render();
    harness.tab = "bg";
    await harness.render();
    expect(byLabel<HTMLSelectElement>("Chủ đề nền").value).toBe(chosen);
  });
});

describe("the QR section", () => {
  const services = (qrMatrix = vi.fn(async () => ({ size: 21, modules: "f0" }))) => ({
    id: () => "qr1",
    qrMatrix,
    personalAssets: { list: async () => [], onChange: () => () => undefined } as never,
    albums: { list: async () => [] } as never,
  });

  it("refuses a link without https and adds nothing", async () => {
    const qrMatrix = vi.fn(async () => ({ size: 21, modules: "f0" }));
    harness = new PanelHarness(twoPages(), services(qrMatrix));
    harness.tab = "decor";
    await harness.render();
    await harness.act(() => setInput(q<HTMLTextAreaElement>(".qr-add-row textarea"), "ftp://example.com/film"));
    await harness.act(() => q<HTMLFormElement>(".qr-add-row").requestSubmit());
    expect(q('[role="alert"]').textContent).toBe("Link chưa đúng. Dán link bắt đầu bằng https://");
    expect(qrMatrix).not.toHaveBeenCalled();
    expect(harness.commits).toBe(0);
  });

  it("encodes the trimmed link on Enter, selects the new code and empties the field", async () => {
    const qrMatrix = vi.fn(async () => ({ size: 21, modules: "f0" }));
    harness = new PanelHarness(twoPages(), services(qrMatrix));
    harness.tab = "decor";
    await harness.render();
    const field = q<HTMLTextAreaElement>(".qr-add-row textarea");
    await harness.act(() => setInput(field, "  https://youtu.be/abc  "));
    const enter = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true });
    await harness.act(() => field.dispatchEvent(enter));
    // The field's lines wrap for reading; Enter never breaks the link.
    expect(enter.defaultPrevented).toBe(true);
    expect(qrMatrix).toHaveBeenCalledWith("https://youtu.be/abc");
    const added = harness.album.spreads[0]!.panes[0]!.elements.at(-1)!;
    expect(added).toMatchObject({ id: "qr1", type: "qr", url: "https://youtu.be/abc", size: 21, modules: "f0" });
    expect(harness.selection).toEqual({ spreadId: "s1", paneId: "s1l", elementId: "qr1" });
    expect(field.value).toBe("");
  });
});

describe("the text tab", () => {
  const services = {
    id: (() => {
      let n = 0;
      return () => `t${(n += 1)}`;
    })(),
    ensureFonts: async () => undefined,
    images: { design: () => null },
  };

  it("adds a font pair as one group in one step, selects its first line and leaves the text tool", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    harness = new PanelHarness(twoPages(), services);
    harness.tab = "text";
    harness.tool = "text";
    await harness.render();
    await harness.act(() => byLabel("Thêm cặp chữ Cổ điển sang trọng").click());
    expect(harness.commits).toBe(1);
    const added = harness.album.spreads[0]!.panes[0]!.elements.slice(-2);
    expect(added.map((element) => [element.type, (element as { text?: string }).text])).toEqual([
      ["text", "Mãi bên nhau"],
      ["text", "An & Minh · 20.10.2026"],
    ]);
    expect(new Set(added.map((element) => element.groupId)).size).toBe(1);
    expect(harness.selection?.elementId).toBe(added[0]!.id);
    expect(harness.tool).toBe("select");
  });

  it("shows text art 40 at a time, offering the rest", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    harness = new PanelHarness(twoPages(), services);
    harness.tab = "text";
    await harness.render();
    const art = () => harness.host.querySelectorAll('[aria-label^="Thêm mẫu chữ"]').length;
    const more = () => harness.host.querySelector<HTMLElement>(".browser-more");
    // The wedding group holds 65 pieces.
    expect(art()).toBe(40);
    expect(more()!.textContent).toBe("Xem thêm (25 mẫu)");
    await harness.act(() => more()!.click());
    expect(art()).toBe(65);
    expect(more()).toBeNull();
  });
});
