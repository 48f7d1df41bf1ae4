// @vitest-environment jsdom
import { AppError, LocalFontsStore, type PsdReader, type PsdSource } from "@quilmora/application";
import {
  EMPTY_LAYOUT_PREFS,
  type LayoutPrefs,
  type PsdDocument,
  type PsdLayer,
  type TextElement,
} from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { album as fixtureAlbum } from "../../../../../../packages/domain/src/testing/album-fixture";
import type { Services } from "../../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../../app-context";
import { PsdImport } from "./psd-import";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// Previews draw only near the visible part of the list; here none is.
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

const layer = (ref: number, patch: Partial<PsdLayer>): PsdLayer => ({
  ref,
  name: `lớp ${ref}`,
  left: 0,
  top: 0,
  width: 100,
  height: 100,
  opacity: 1,
  hidden: false,
  clipping: false,
  content: "pixels",
  smartObject: false,
  ...patch,
});

/** A page with one photo frame and one title in the given file font. */
const pageDoc = (font: string): PsdDocument => ({
  width: 2000,
  height: 2500,
  layers: [
    layer(0, { name: "ảnh 1", left: 200, top: 200, width: 1600, height: 1400 }),
    layer(1, {
      name: "Tiêu đề",
      left: 200,
      top: 1800,
      width: 1600,
      height: 200,
      content: "text",
      text: {
        value: "Thu An",
        font,
        sizePx: 120,
        color: "#1D1D1F",
        align: "center",
        caps: false,
        fauxItalic: false,
        fauxBold: false,
        tracking: 0,
        rotation: 0,
        point: true,
      },
    }),
  ],
});

type Plan = PsdDocument | Error | Promise<never>;

/** Opens each file by its name's plan; a list gives one plan per opening, the last one repeating. */
function fakeReader(plans: Record<string, Plan | Plan[]>) {
  const opened: string[] = [];
  const reader: PsdReader & { end: () => void } = {
    end: vi.fn(),
    open: async (_file, name) => {
      const plan = plans[name];
      const list = Array.isArray(plan) ? plan : [plan];
      const step = list[Math.min(opened.filter((n) => n === name).length, list.length - 1)];
      opened.push(name);
      if (step instanceof Error) throw step;
      const doc = await step!;
      const source: PsdSource = { doc, layerPng: async () => null, close: () => undefined };
      return source;
    },
  };
  return { reader, opened };
}

const file = (name: string) => new File([new Uint8Array([0x38, 0x42, 0x50, 0x53])], name);

let root: Root | null = null;
let host: HTMLElement;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  host?.remove();
  document.body.innerHTML = "";
});

function mount(reader: PsdReader & { end: () => void }, onShare?: (ids: readonly string[]) => void) {
  const written: LayoutPrefs[] = [];
  let stored: LayoutPrefs | null = null;
  let n = 0;
  const services = {
    psdReader: reader,
    id: () => `id${(n += 1)}`,
    clock: { now: () => 1 },
    personalAssets: {},
    personalAssetPreparer: {},
    layoutPrefs: {
      read: () => stored,
      write: (_owner: string, prefs: LayoutPrefs) => {
        stored = prefs;
        written.push(prefs);
      },
    },
    localFonts: new LocalFontsStore({ supported: false, list: async () => ({ status: "unsupported" }) }),
  } as unknown as Services;
  const session = { user: { id: "me" }, lang: "vi" } as unknown as SessionState;
  const book = fixtureAlbum();
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <PsdImport view={{ spec: book.spec, photos: [], vars: book.vars }} onShare={onShare} />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
  return { written };
}

/** Picks files through the block's file input, as the browser's chooser would. */
async function choose(files: File[]) {
  const input = host.querySelector<HTMLInputElement>('input[type="file"][multiple]')!;
  Object.defineProperty(input, "files", { value: files, configurable: true });
  await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
}

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');
const rows = () => [...document.querySelectorAll<HTMLLIElement>(".psd-row")];
const status = (row: HTMLElement) => row.querySelector(".psd-row-status")!.textContent;
const checkbox = (row: HTMLElement) => row.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
const button = (text: string | RegExp) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find((b) =>
    typeof text === "string" ? b.textContent === text : text.test(b.textContent ?? ""),
  );
const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const click = (element: HTMLElement) => act(async () => element.click());
const savedLayouts = (written: LayoutPrefs[]) => (written.at(-1) ?? EMPTY_LAYOUT_PREFS).custom;

describe("choosing PSD files", () => {
  it("opens the review with the PSD files only, and names what was left out", async () => {
    const { reader } = fakeReader({ "a.psd": pageDoc("Inter"), "b.PSB": pageDoc("Inter") });
    mount(reader);
    await choose([file("a.psd"), file("anh.jpg"), file("b.PSB")]);
    await settle();
    expect(dialog()!.querySelector("h2")!.textContent).toBe("Thêm 2 mẫu từ file PSD");
    expect(dialog()!.textContent).toContain("Bỏ qua 1 file không phải PSD");
    expect(rows().map((row) => row.querySelector<HTMLInputElement>(".psd-row-name")!.value)).toEqual(["a", "b"]);
  });

  it("says so when nothing chosen is a PSD file, and does nothing for an empty choice", async () => {
    mount(fakeReader({}).reader);
    await choose([]);
    expect(host.textContent).not.toContain("QMR-215");
    await choose([file("anh.jpg"), file("ghi-chu.txt")]);
    expect(dialog()).toBeNull();
    expect(host.querySelector('[role="alert"]')!.textContent).toContain(
      "Không có file PSD nào trong số 2 file đã chọn.",
    );
  });
});

describe("the review dialog", () => {
  it("reads every file, marks broken ones unselectable and offers the readable ones for saving", async () => {
    const broken = new AppError("QMR-215", "hong.psd: file hỏng hoặc bị cắt cụt");
    const { reader } = fakeReader({ "mot.psd": pageDoc("Inter"), "hong.psd": broken });
    mount(reader);
    await choose([file("mot.psd"), file("hong.psd")]);
    await settle();
    const [good, bad] = rows();
    expect(status(good!)).toBe("Xong: 1 ô ảnh, 1 dòng chữ");
    expect(checkbox(good!)).toMatchObject({ checked: true, disabled: false });
    expect(status(bad!)).toBe("Lỗi QMR-215: hong.psd: file hỏng hoặc bị cắt cụt");
    expect(checkbox(bad!)).toMatchObject({ checked: false, disabled: true });
    expect(dialog()!.textContent).toContain("1 file đọc được, 1 file lỗi.");
    expect(button(/^Lưu vào Mẫu của tôi/)!.textContent).toBe("Lưu vào Mẫu của tôi (1)");
    expect(button("Đóng")).toBeDefined();
  });

  it("stops after the first file: the rest wait, unselectable, and the first can still be saved", async () => {
    const never = new Promise<never>(() => undefined);
    const { reader } = fakeReader({ "1.psd": pageDoc("Inter"), "2.psd": never, "3.psd": pageDoc("Inter") });
    const { written } = mount(reader);
    await choose([file("1.psd"), file("2.psd"), file("3.psd")]);
    await settle();
    expect(dialog()!.textContent).toContain("Đang đọc file 2/3: 2.psd");
    expect(status(rows()[1]!)).toBe("Đang đọc…");
    await click(button("Dừng")!);
    expect(reader.end).toHaveBeenCalled();
    expect(dialog()!.textContent).toContain("Đã dừng.");
    expect(rows().slice(1).map(status)).toEqual(["Chờ tới lượt", "Chờ tới lượt"]);
    expect(
      rows()
        .slice(1)
        .map((row) => checkbox(row).disabled),
    ).toEqual([true, true]);

    await click(button("Lưu vào Mẫu của tôi (1)")!);
    await settle();
    expect(dialog()).toBeNull();
    expect(host.textContent).toContain('Đã thêm "1" vào Mẫu của tôi');
    expect(savedLayouts(written).map((layout) => [layout.id, layout.name])).toEqual([["u-id1", "1"]]);
  });

  it("saves the rows one after the other and warns about the one that failed", async () => {
    const { reader, opened } = fakeReader({
      "dep.psd": pageDoc("Inter"),
      "loi.psd": [pageDoc("Inter"), new RangeError("Offset is outside the bounds of the DataView")],
    });
    const { written } = mount(reader);
    await choose([file("dep.psd"), file("loi.psd")]);
    await settle();
    await click(button("Lưu vào Mẫu của tôi (2)")!);
    await settle();
    expect(opened).toEqual(["dep.psd", "loi.psd", "dep.psd", "loi.psd"]);
    expect(host.textContent).toContain('Đã thêm "dep" vào Mẫu của tôi');
    const warning = host.querySelector('[role="status"].error-note')!;
    expect(warning.textContent).toContain("QMR-215");
    expect(warning.textContent).toContain("loi: loi.psd");
    expect(savedLayouts(written).map((layout) => layout.name)).toEqual(["dep"]);
  });

  it("needs a name for every chosen row", async () => {
    mount(fakeReader({ "a.psd": pageDoc("Inter") }).reader);
    await choose([file("a.psd")]);
    await settle();
    const name = rows()[0]!.querySelector<HTMLInputElement>(".psd-row-name")!;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(name, "   ");
      name.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(dialog()!.textContent).toContain("Mẫu được chọn cần có tên.");
    expect(button(/^Lưu vào Mẫu của tôi/)!.disabled).toBe(true);
  });

  it("offers a font for every file only where more than one file replaced it, and saves the choice", async () => {
    const { reader } = fakeReader({
      "a.psd": pageDoc("HelveticaNeue-Bold"),
      "b.psd": pageDoc("HelveticaNeue-Bold"),
      "c.psd": pageDoc("Didot-Regular"),
    });
    const { written } = mount(reader);
    await choose([file("a.psd"), file("b.psd"), file("c.psd")]);
    await settle();
    expect(dialog()!.textContent).toContain("Font thương mại không đi kèm file PSD.");
    const applyButtons = rows().map((row) => row.querySelectorAll('[title^="Áp dụng font này"]').length);
    expect(applyButtons).toEqual([1, 1, 0]);

    const select = (row: HTMLElement) => row.querySelector<HTMLSelectElement>('select[aria-label^="Font thay cho"]')!;
    await act(async () => {
      select(rows()[0]!).value = "Montserrat";
      select(rows()[0]!).dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(select(rows()[1]!).value).not.toBe("Montserrat");
    await click(rows()[0]!.querySelector<HTMLButtonElement>('[title^="Áp dụng font này"]')!);
    expect(select(rows()[1]!).value).toBe("Montserrat");

    await click(button("Lưu vào Mẫu của tôi (3)")!);
    await settle();
    const fontOf = (name: string) =>
      (
        savedLayouts(written)
          .find((layout) => layout.name === name)!
          .elements.find((e) => e.type === "text") as TextElement
      ).font;
    expect([fontOf("a"), fontOf("b")]).toEqual(["Montserrat", "Montserrat"]);
    expect(fontOf("c")).not.toBe("Montserrat");
  });

  it("offers sharing only when given a way to share, and hands it the saved ids", async () => {
    const share = vi.fn();
    mount(fakeReader({ "a.psd": pageDoc("Inter") }).reader, share);
    await choose([file("a.psd")]);
    await settle();
    await click(button("Lưu và chia sẻ lên kho cộng đồng")!);
    await settle();
    expect(share).toHaveBeenCalledWith(["u-id1"]);

    act(() => root?.unmount());
    mount(fakeReader({ "a.psd": pageDoc("Inter") }).reader);
    await choose([file("a.psd")]);
    await settle();
    expect(button("Lưu và chia sẻ lên kho cộng đồng")).toBeUndefined();
  });
});
