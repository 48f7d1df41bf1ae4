// @vitest-environment jsdom
import { DEFAULT_NAMING, type Album, type PrintPreset } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { PrintPresetPicker } from "./print-preset-picker";
import {
  button,
  labelled,
  click,
  MemoryPresetStore,
  mount,
  servicesWith,
  testAlbum,
  type,
  unmount,
} from "./print-panels.testing";
import type { PrintSettings } from "./print-settings";
import { ResolutionSelect } from "./print-sheet-panels";

const START: PrintSettings = {
  format: { kind: "pdf", images: "jpeg" },
  dpi: 300,
  colorSpace: "srgb",
  marks: { crop: false, fold: false },
  naming: "",
};

const saved = (extra: Partial<PrintPreset> = {}): PrintPreset => ({
  id: "lab-1",
  name: "Xưởng Ánh Dương",
  format: "jpg",
  dpi: 600,
  colorSpace: "srgb",
  bleedMm: 3,
  marks: { crop: false, fold: false },
  naming: "{ten}-{so}",
  ...extra,
});

/** What the page holds, seen from outside after each render. */
const seen: { settings: PrintSettings; album: Album } = { settings: START, album: testAlbum() };

function Page({ album, initial = "", settings = START }: { album: Album; initial?: string; settings?: PrintSettings }) {
  const [current, setCurrent] = useState(settings);
  const [shown, setShown] = useState(album);
  useEffect(() => {
    seen.settings = current;
    seen.album = shown;
  });
  return (
    <>
      <PrintPresetPicker
        album={shown}
        onEditAlbum={(edit) => setShown(edit)}
        settings={current}
        onChange={setCurrent}
        initialPresetId={initial}
      />
      <ResolutionSelect value={current.dpi} onChange={(dpi) => setCurrent({ ...current, dpi })} />
    </>
  );
}

let ids = 0;
function render(
  options: { album?: Album; initial?: string; settings?: PrintSettings; store?: MemoryPresetStore } = {},
) {
  const store = options.store ?? new MemoryPresetStore();
  ids = 0;
  const view = mount(
    <Page album={options.album ?? testAlbum()} initial={options.initial} settings={options.settings} />,
    servicesWith({ printPresets: store, id: () => `new-${(ids += 1)}` }),
  );
  const select = view.querySelector("select")!;
  const naming = () => view.querySelector<HTMLInputElement>(`input[placeholder="${DEFAULT_NAMING}"]`)!;
  const nameField = () => view.querySelector<HTMLInputElement>('input[placeholder^="Ví dụ"]')!;
  return { view, store, select, naming, nameField };
}

const text = (view: HTMLElement) => view.textContent ?? "";

afterEach(() => {
  unmount();
  setLang("vi");
});

describe("PrintPresetPicker", () => {
  it.each([
    ["qm-offset", { kind: "pdf", images: "jpeg" }, "srgb", { crop: true, fold: true }, ""],
    ["qm-lab", { kind: "jpg" }, "srgb", { crop: false, fold: false }, "{ten}_{so}"],
    ["qm-tiff", { kind: "tiff", bits: 8, compression: "lzw" }, "adobe-rgb", { crop: false, fold: false }, ""],
  ] as const)(
    "picking %s applies its file kind, colour space, marks and naming",
    (id, format, space, marks, naming) => {
      const { select, naming: field } = render({ settings: { ...START, naming: "old-{so}" } });
      type(select, id);
      expect(seen.settings).toEqual({ format, dpi: 300, colorSpace: space, marks, naming });
      // The default template shows as the field's placeholder, never as its text.
      expect(field().value).toBe(naming);
    },
  );

  it("lists built-ins and saved presets, and applies the settings' preset once it has loaded", () => {
    const store = new MemoryPresetStore();
    store.stored = [saved()];
    const { select, view } = render({ store, initial: "lab-1" });
    expect([...select.querySelectorAll("optgroup")].map((group) => group.label)).toEqual(["Có sẵn", "Đã lưu"]);
    expect(select.value).toBe("lab-1");
    expect(seen.settings.format).toEqual({ kind: "jpg" });
    // A lab's own resolution comes first in the resolution list, selected.
    const dpi = view.querySelectorAll("select")[1]!;
    expect(dpi.options[0]!.textContent).toBe("600 DPI (theo quy cách xưởng)");
    expect(dpi.value).toBe("600");
  });

  it("starts from the custom choice when the settings' preset no longer exists", () => {
    const { select } = render({ initial: "gone" });
    expect(select.value).toBe("");
    expect(seen.settings).toEqual(START);
  });

  it("offers the lab's bleed and changes the album's when asked", () => {
    const { select, view } = render();
    type(select, "qm-offset");
    expect(text(view)).toContain("Xưởng này cần xén 5 mm mỗi cạnh, album đang để 3 mm.");
    click(button(view, "Đổi vùng xén thành 5 mm"));
    expect(seen.album.spec.bleedMm).toBe(5);
    expect(text(view)).not.toContain("Xưởng này cần xén");
  });

  it.each([
    ["a thicker paper", 0.15, 0.2, true],
    ["a difference within 0.001 mm", 0.15, 0.1505, false],
    ["no cover", null, 0.2, false],
  ] as const)("offers the lab's leaf thickness for %s", (_case, coverLeaf, presetLeaf, offered) => {
    const album = testAlbum(
      coverLeaf === null
        ? {}
        : {
            cover: {
              kind: "photo",
              spread: { id: "cover", panes: [] },
              leafThicknessMm: coverLeaf,
              wrapMm: 0,
              basis: { pageWidthMm: 300, pageHeightMm: 300, spineMm: 10, wrapMm: 0 },
            },
          },
    );
    const store = new MemoryPresetStore();
    store.stored = [saved({ leafMm: presetLeaf })];
    const { view } = render({ album, store, initial: "lab-1" });
    const offer = button(view, "Dùng độ dày tờ của xưởng");
    expect(offer !== undefined).toBe(offered);
    if (!offered) return;
    expect(text(view)).toContain(`Xưởng này dùng tờ dày ${presetLeaf} mm: gáy bìa sẽ tính lại.`);
    click(offer);
    expect(seen.album.cover?.leafThicknessMm).toBe(presetLeaf);
  });

  it.each([
    ["PDF, lay-flat", { kind: "pdf", images: "jpeg" }, "flat", [true, true], false],
    ["PDF, single sheets", { kind: "pdf", images: "lossless" }, "sheet", [true, false], false],
    ["JPG", { kind: "jpg" }, "flat", [false, false], true],
    ["TIFF", { kind: "tiff", bits: 16, compression: "none" }, "flat", [false, false], true],
  ] as const)("enables marks for %s as the file allows", (_case, format, binding, [crop, fold], note) => {
    const album = testAlbum({ spec: { ...testAlbum().spec, binding } });
    const { view } = render({ album, settings: { ...START, format, marks: { crop: true, fold: true } } });
    expect(labelled(view, "Dấu cắt").disabled).toBe(!crop);
    expect(labelled(view, "Dấu gấp ở gáy").disabled).toBe(!fold);
    expect(labelled(view, "Dấu gấp ở gáy").checked).toBe(fold);
    expect(text(view).includes("Dấu cắt, dấu gấp chỉ có ở file PDF.")).toBe(note);
  });

  it("saves a picked built-in as a new preset under its name, with the album's bleed and leaf", () => {
    const { select, view, store } = render({ settings: { ...START, naming: "" } });
    type(select, "qm-offset");
    click(button(view, "Lưu quy cách"));
    expect(store.stored).toEqual([
      {
        id: "new-1",
        name: "In offset, photobook: PDF có dấu cắt, dấu gấp, xén 5 mm",
        format: "pdf",
        dpi: 300,
        colorSpace: "srgb",
        bleedMm: 3,
        marks: { crop: true, fold: true },
        naming: DEFAULT_NAMING,
      },
    ]);
    expect(select.value).toBe("new-1");
    expect(button(view, "Lưu lại quy cách")).toBeDefined();
    expect(button(view, "Xoá quy cách")).toBeDefined();
  });

  it("updates the picked saved preset in place under a typed name, then clears the name", () => {
    const store = new MemoryPresetStore();
    store.stored = [saved({ note: "Giấy lụa", printerId: "printer-7" })];
    const { view, nameField, select } = render({ store, initial: "lab-1" });
    type(select.ownerDocument.querySelectorAll("select")[1]!, "240");
    type(nameField(), "  Xưởng Ánh Dương 2 ");
    click(button(view, "Lưu lại quy cách"));
    expect(store.stored).toEqual([
      expect.objectContaining({
        id: "lab-1",
        name: "Xưởng Ánh Dương 2",
        dpi: 240,
        note: "Giấy lụa",
        printerId: "printer-7",
      }),
    ]);
    expect(nameField().value).toBe("");
    expect(select.value).toBe("lab-1");
  });

  it.each([
    ["no name for a custom choice", "", "", "Đặt tên cho quy cách (ví dụ tên xưởng)."],
    [
      "a forbidden file-name character",
      "Xưởng A",
      "{ten}:{so}",
      'Tên file có ký tự không dùng được (\\ / : * ? " < > |).',
    ],
  ])("refuses %s with its line", (_case, name, naming, line) => {
    const { view, nameField, store } = render({ settings: { ...START, naming } });
    type(nameField(), name);
    click(button(view, "Lưu quy cách"));
    expect([...view.querySelectorAll('[role="alert"]')].map((entry) => entry.textContent)).toEqual([line]);
    expect(store.saves).toBe(0);
  });

  it("refuses a 41st preset", () => {
    const store = new MemoryPresetStore();
    store.stored = Array.from({ length: 40 }, (_, index) => saved({ id: `lab-${index}`, name: `Xưởng ${index}` }));
    const { view, nameField } = render({ store });
    type(nameField(), "Xưởng mới");
    click(button(view, "Lưu quy cách"));
    expect(text(view)).toContain("Đã lưu đủ 40 quy cách. Xoá bớt quy cách không dùng.");
    expect(store.stored).toHaveLength(40);
  });

  it.each([
    ["full", new DOMException("The quota has been exceeded.", "QuotaExceededError"), "bộ nhớ của trình duyệt đã đầy"],
    ["blocked", new DOMException("The operation is insecure.", "SecurityError"), "không cho lưu dữ liệu"],
  ])("keeps the list as it was when storage is %s, with a line under the picker", (_case, refusal, words) => {
    const store = new MemoryPresetStore();
    store.stored = [saved()];
    const { view, nameField, select } = render({ store, initial: "lab-1" });
    const before = [...select.options].map((option) => option.value);
    store.refuse = refusal;

    type(nameField(), "Xưởng khác");
    click(button(view, "Lưu lại quy cách"));
    const line = select.nextElementSibling;
    expect(line?.getAttribute("role")).toBe("alert");
    expect(line?.textContent).toContain(words);
    click(button(view, "Xoá quy cách"));
    expect([...select.options].map((option) => option.value)).toEqual(before);
    expect(select.value).toBe("lab-1");
    expect(store.stored).toEqual([saved()]);
  });

  it("deletes a saved preset and falls back to the custom choice", () => {
    const store = new MemoryPresetStore();
    store.stored = [saved()];
    const { view, select } = render({ store, initial: "lab-1" });
    click(button(view, "Xoá quy cách"));
    expect(store.stored).toEqual([]);
    expect(select.value).toBe("");
    expect(select.querySelectorAll("optgroup")).toHaveLength(1);
  });

  it("shows built-in names and its lines in English", () => {
    setLang("en");
    const { select, view } = render();
    type(select, "qm-offset");
    expect(select.selectedOptions[0]!.textContent).toBe("Offset, photobook: PDF with crop and fold marks, 5 mm bleed");
    expect(text(view)).toContain("This lab needs 5 mm bleed on each edge; the album has 3 mm.");
  });
});
