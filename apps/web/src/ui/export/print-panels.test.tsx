// @vitest-environment jsdom
import { uncompressedSheetBytes, type PrintFormat } from "@quilmora/application";
import type { AlbumSpec, OutputColorSpace } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ColorSpacePicker } from "./color-space-picker";
import { PrintFormatPicker } from "./print-format-picker";
import { button, click, labelled, mount, servicesWith, unmount } from "./print-panels.testing";
import { BleedCheck, PrintSummary, ResolutionSelect } from "./print-sheet-panels";

afterEach(() => {
  unmount();
  setLang("vi");
});

/** A 7000 × 3500 px sheet as raw 8-bit pixels. */
const SHEET_7000 = uncompressedSheetBytes(7000, 3500, 8);

function formatPicker(format: PrintFormat, extra: { sheets?: number; deep?: boolean; bytes?: number } = {}) {
  const onChange = vi.fn();
  const view = mount(
    <PrintFormatPicker
      format={format}
      onChange={onChange}
      sheetBytes={extra.bytes ?? SHEET_7000}
      sheets={extra.sheets ?? 10}
      deepRendering={extra.deep ?? true}
    />,
    servicesWith({}),
  );
  return { view, onChange };
}

describe("PrintFormatPicker", () => {
  it.each([
    ["PDF", { kind: "jpg" }, { kind: "pdf", images: "jpeg" }],
    ["JPG", { kind: "pdf", images: "lossless" }, { kind: "jpg" }],
    ["TIFF", { kind: "jpg" }, { kind: "tiff", bits: 16, compression: "lzw" }],
  ] as const)("the %s chip picks that kind's default", (chip, from, to) => {
    const { view, onChange } = formatPicker(from);
    click(button(view, chip));
    expect(onChange).toHaveBeenCalledWith(to);
  });

  it("keeps the current kind's choices when its own chip is pressed", () => {
    const { view, onChange } = formatPicker({ kind: "tiff", bits: 8, compression: "none" });
    click(button(view, "TIFF"));
    expect(onChange).not.toHaveBeenCalled();
  });

  it("tells the lossless PDF size of a 7000 × 3500 px sheet", () => {
    const { view } = formatPicker({ kind: "pdf", images: "jpeg" });
    expect(view.textContent).toContain("Nặng hơn nhiều, tới khoảng 74 MB mỗi tấm.");
  });

  it.each([
    ["8 bit", 8, 20, SHEET_7000, "Mỗi tấm 74 MB, cả cuốn 1,5 GB."],
    ["16 bit", 16, 20, SHEET_7000, "Mỗi tấm 147 MB, cả cuốn 2,9 GB."],
    ["a tiny sheet", 8, 2, 300_000, "Mỗi tấm 1 MB, cả cuốn 1 MB."],
  ] as const)("sizes uncompressed TIFF at %s", (_case, bits, sheets, bytes, line) => {
    const { view } = formatPicker({ kind: "tiff", bits, compression: "lzw" }, { sheets, bytes });
    expect(view.textContent).toContain(line);
  });

  it("writes sizes with the English decimal point", () => {
    setLang("en");
    const { view } = formatPicker({ kind: "tiff", bits: 16, compression: "none" }, { sheets: 20 });
    expect(view.textContent).toContain("147 MB per sheet, 2.9 GB for the whole album.");
  });

  it.each([
    ["16 bit with deep rendering", 16, true, false],
    ["16 bit without it", 16, false, true],
    ["8 bit without it", 8, false, false],
  ] as const)("warns that the browser renders 8 bit only for %s", (_case, bits, deep, warned) => {
    const { view } = formatPicker({ kind: "tiff", bits, compression: "lzw" }, { deep });
    expect(view.textContent?.includes("Trình duyệt này chỉ dựng được 8 bit")).toBe(warned);
  });

  it("switches TIFF depth and compression within the kind", () => {
    const { view, onChange } = formatPicker({ kind: "tiff", bits: 16, compression: "lzw" });
    click(labelled(view, "8 bit"));
    expect(onChange).toHaveBeenLastCalledWith({ kind: "tiff", bits: 8, compression: "lzw" });
    click(view.querySelectorAll<HTMLInputElement>('input[type="radio"]')[3]);
    expect(onChange).toHaveBeenLastCalledWith({ kind: "tiff", bits: 16, compression: "none" });
  });
});

describe("ColorSpacePicker", () => {
  it.each([
    ["sRGB with wide-gamut photos", "srgb", 3, true, "Album có 3 ảnh dải màu rộng."],
    ["sRGB without them", "srgb", 0, false, null],
    ["Adobe RGB without a wide canvas", "adobe-rgb", 3, false, "Trình duyệt này chưa dựng được dải màu rộng"],
    ["Adobe RGB with one", "adobe-rgb", 3, true, null],
  ] as const)("notes for %s", (_case, value: OutputColorSpace, widePhotos, wideRendering, note) => {
    const view = mount(
      <ColorSpacePicker
        value={value}
        onChange={() => undefined}
        widePhotos={widePhotos}
        wideRendering={wideRendering}
      />,
      servicesWith({}),
    );
    const notes = [...view.querySelectorAll('[role="note"]')].map((entry) => entry.textContent);
    expect(notes).toEqual(note === null ? [] : [expect.stringContaining(note)]);
  });

  it("reports the space picked", () => {
    const onChange = vi.fn();
    const view = mount(
      <ColorSpacePicker value="srgb" onChange={onChange} widePhotos={0} wideRendering />,
      servicesWith({}),
    );
    click(view.querySelectorAll<HTMLInputElement>('input[type="radio"]')[1]);
    expect(onChange).toHaveBeenCalledWith("adobe-rgb");
  });
});

describe("ResolutionSelect", () => {
  it.each([
    [
      600,
      [
        "600 DPI (theo quy cách xưởng)",
        "300 DPI (chuẩn in ảnh)",
        "240 DPI (nhẹ hơn, vẫn đẹp)",
        "150 DPI (xem thử nhanh)",
      ],
    ],
    [240, ["300 DPI (chuẩn in ảnh)", "240 DPI (nhẹ hơn, vẫn đẹp)", "150 DPI (xem thử nhanh)"]],
  ])("offers %s DPI among its options", (dpi, options) => {
    const view = mount(<ResolutionSelect value={dpi} onChange={() => undefined} />, servicesWith({}));
    const select = view.querySelector("select")!;
    expect([...select.options].map((option) => option.textContent)).toEqual(options);
    expect(select.value).toBe(String(dpi));
  });
});

const SPEC: AlbumSpec = { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 };

function summary(spec: AlbumSpec, withBleed: boolean) {
  const view = mount(
    <>
      <BleedCheck bleedMm={spec.bleedMm} checked={withBleed} onChange={() => undefined} />
      <PrintSummary spec={spec} spreads={10} dpi={300} withBleed={withBleed} colorSpace="adobe-rgb" />
    </>,
    servicesWith({}),
  );
  const rows = Object.fromEntries(
    [...view.querySelectorAll(".pp-summary-row")].map((row) => [
      row.querySelector("dt")!.textContent,
      row.querySelector("dd")!.textContent,
    ]),
  );
  return { view, rows };
}

describe("BleedCheck and PrintSummary", () => {
  it.each([
    ["bleed 0", { bleedMm: 0 }, true, "Thêm 0 mm xén", true, "60 × 30 cm", "7.087 × 3.543 px"],
    ["3 mm bleed added", {}, true, "Thêm 3 mm xén", false, "60,6 × 30,6 cm", "7.157 × 3.614 px"],
    ["3 mm bleed left out", {}, false, "Thêm 3 mm xén", false, "60 × 30 cm", "7.087 × 3.543 px"],
  ] as const)("sizes the sheet for %s", (_case, spec, withBleed, label, disabled, cm, px) => {
    const { view, rows } = summary({ ...SPEC, ...spec }, withBleed);
    const box = labelled(view, label);
    expect(box.disabled).toBe(disabled);
    expect(box.checked).toBe(withBleed && !disabled);
    expect(rows["Cỡ mỗi tấm"]).toBe(cm);
    expect(rows["Điểm ảnh"]).toBe(px);
  });

  it("tells binding, sheet count and colour space, single sheets counting two per spread", () => {
    expect(summary({ ...SPEC, binding: "sheet", pageWidthMm: 215 }, true).rows).toEqual({
      "Kiểu in": "Tờ rời",
      "Số tấm in": "20 tấm",
      "Cỡ mỗi tấm": "22,1 × 30,6 cm",
      "Hệ màu": "Adobe RGB (1998), có hồ sơ màu",
      "Điểm ảnh": "2.610 × 3.614 px",
    });
  });
});
