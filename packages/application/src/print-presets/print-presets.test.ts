import { BUILTIN_PRESETS, type PrintPreset } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import {
  listPrintPresets,
  MAX_PRINT_PRESETS,
  parsePrintPresets,
  removePrintPreset,
  savePrintPreset,
  type PrintPresetStore,
} from "./print-presets";

const preset = (id: string, extra: Partial<PrintPreset> = {}): PrintPreset => ({
  id,
  name: `Nhà in ${id}`,
  format: "jpg",
  dpi: 300,
  colorSpace: "srgb",
  bleedMm: 3,
  marks: { crop: false, fold: false },
  naming: "{ten}_{so}",
  ...extra,
});

/** A store over a JSON text, as local storage keeps it. */
function memoryStore(initial: unknown = []) {
  let text = JSON.stringify(initial);
  let saves = 0;
  const store: PrintPresetStore = {
    load: () => JSON.parse(text) as unknown,
    save: (list) => {
      saves++;
      text = JSON.stringify(list);
    },
  };
  return { store, saved: () => JSON.parse(text) as PrintPreset[], saves: () => saves };
}

const many = (n: number) => Array.from({ length: n }, (_, i) => preset(`p${i}`));

describe("parsePrintPresets", () => {
  it.each([
    ["not a list", { p1: preset("p1") }, []],
    ["45 valid presets", many(45), many(40).map((p) => p.id)],
    [
      "entries breaking a rule among good ones",
      [
        preset("a"),
        preset("half-dpi", { dpi: 300.5 }),
        { ...preset("odd-format"), format: "png" },
        preset("", {}),
        preset("long-note", { note: "x".repeat(501) }),
        preset("b", { leafMm: 0.1 }),
        "text",
        null,
      ],
      ["a", "b"],
    ],
  ])("%s", (_case, raw, ids) => {
    expect(parsePrintPresets(raw).map((p) => p.id)).toEqual(ids);
  });

  it("trims names, drops unknown fields and the built-in mark, and leaves absent fields absent", () => {
    const [read] = parsePrintPresets([{ ...preset("a"), name: "  Lab  ", builtin: true, extra: 1 }]);
    expect(read).toEqual({ ...preset("a"), name: "Lab" });
    expect(Object.keys(read!)).not.toContain("leafMm");
  });
});

describe("savePrintPreset", () => {
  it("appends a new preset after the built-ins and the saved ones, its name trimmed", () => {
    const memory = memoryStore([preset("a")]);
    const result = savePrintPreset(memory.store, preset("b", { name: "  Hoa Sen  " }));
    expect(result.ok && result.list.map((p) => p.id)).toEqual([...BUILTIN_PRESETS.map((p) => p.id), "a", "b"]);
    expect(memory.saved().map((p) => [p.id, p.name])).toEqual([
      ["a", "Nhà in a"],
      ["b", "Hoa Sen"],
    ]);
  });

  it.each([
    ["a built-in id", preset("qm-lab"), ["builtin"]],
    ["a preset marked built-in", preset("mine", { builtin: true }), ["builtin"]],
    ["a blank name", preset("c", { name: "   " }), ["name"]],
    ["its own errors in order", preset("c", { name: "", dpi: 2000, naming: "a/b" }), ["name", "dpi", "naming"]],
    // These pass the preset's own rules but the store's reader would drop them.
    ["a fractional dpi", preset("c", { dpi: 300.5 }), ["dpi"]],
    ["a name over 120 characters", preset("c", { name: "N".repeat(121) }), ["name"]],
    ["a note over 500 characters", preset("c", { note: "n".repeat(501) }), ["note"]],
    ["an id over 64 characters", preset("c".repeat(65)), ["id"]],
  ])("refuses %s and saves nothing", (_case, refused, errors) => {
    const memory = memoryStore([preset("a")]);
    expect(savePrintPreset(memory.store, refused)).toEqual({ ok: false, errors });
    expect(memory.saves()).toBe(0);
  });

  it("refuses a 41st preset, but saves a change to one of the 40 and moves it to the end", () => {
    const memory = memoryStore(many(MAX_PRINT_PRESETS));
    expect(savePrintPreset(memory.store, preset("new"))).toEqual({ ok: false, errors: ["too_many"] });
    const result = savePrintPreset(memory.store, preset("p3", { dpi: 600 }));
    expect(result.ok).toBe(true);
    expect(memory.saved()).toHaveLength(MAX_PRINT_PRESETS);
    expect(memory.saved().at(-1)).toEqual(preset("p3", { dpi: 600 }));
  });

  it("lets a storage failure reach the caller", () => {
    const store: PrintPresetStore = {
      load: () => [],
      save: () => {
        throw new DOMException("full", "QuotaExceededError");
      },
    };
    expect(() => savePrintPreset(store, preset("a"))).toThrow("full");
  });
});

describe("listPrintPresets and removePrintPreset", () => {
  it("list the built-ins first, and removing keeps the others in order", () => {
    const memory = memoryStore([preset("a"), preset("b"), preset("c")]);
    expect(listPrintPresets(memory.store).slice(0, 4)).toEqual(BUILTIN_PRESETS);
    expect(
      removePrintPreset(memory.store, "b")
        .map((p) => p.id)
        .slice(4),
    ).toEqual(["a", "c"]);
    expect(memory.saved().map((p) => p.id)).toEqual(["a", "c"]);
  });
});
