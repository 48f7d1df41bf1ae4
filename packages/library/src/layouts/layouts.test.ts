import { layoutTemplateSchema } from "@quilmora/application";
import { crossesSpine, layoutForAspect, type LayoutTemplate } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { nearestWeight } from "../fonts/font-faces";
import { fontsOutsideLibrary } from "../fonts/fonts-of";
import { SAMPLE_NAMES_AND_DATES } from "../fonts/sample-texts";
import { TEXTURE_SPECS } from "../../generator/rasters";
import { decorUrl, textureUrl } from "./asset-urls";
import { LAYOUTS, layoutById, layoutsForInterface, PHOTO_ONLY_LAYOUTS } from "./layout-library";

/** Set by set, in library order: category, id test, count, pages, spreads. */
const SETS: readonly (readonly [string, (id: string) => boolean, number, number, number])[] = [
  ["Cơ bản", (id) => id.startsWith("cb-"), 24, 19, 5],
  ["Viền trắng", (id) => id.startsWith("vt-"), 14, 4, 10],
  ["Chỉ ảnh", (id) => id.startsWith("ca-"), 37, 17, 20],
  ["Liền hai trang", (id) => id.startsWith("lh-"), 12, 0, 12],
  ["Khoảng thở", (id) => id.startsWith("kt-"), 15, 6, 9],
  ["Sáng tạo", (id) => id.startsWith("st-"), 16, 8, 8],
];

const slotsOf = (template: LayoutTemplate) =>
  new Set(
    template.elements.flatMap((e) =>
      e.type === "photo" ? [e.slot] : e.type === "text" && e.maskSlot !== null ? [e.maskSlot] : [],
    ),
  );

describe("layout library", () => {
  it("holds each set in order with its counts and page/spread split", () => {
    let at = 0;
    for (const [category, belongs, count, pages, spreads] of SETS) {
      const set = LAYOUTS.slice(at, at + count);
      expect(
        set.every((t) => belongs(t.id)),
        category,
      ).toBe(true);
      expect(
        set.filter((t) => t.kind === "page"),
        category,
      ).toHaveLength(pages);
      expect(
        set.filter((t) => t.kind === "spread"),
        category,
      ).toHaveLength(spreads);
      at += count;
    }
    expect(at).toBe(LAYOUTS.length);
    expect(new Set(LAYOUTS.map((t) => t.id)).size).toBe(LAYOUTS.length);
  });

  it("keeps the given id order inside the sets", () => {
    const ids = LAYOUTS.map((t) => t.id);
    expect(ids.slice(0, 4)).toEqual(["cb-1-tran", "cb-1-le", "cb-1-giua", "cb-1-chu"]);
    expect(ids.slice(ids.indexOf("cb-9"), ids.indexOf("cb-9") + 3)).toEqual(["cb-9", "cb-toan-le", "cb-dai-4"]);
    expect(ids.slice(ids.indexOf("vt-s-tuong"), ids.indexOf("vt-s-tuong") + 2)).toEqual(["vt-s-tuong", "vt-p6"]);
    expect(ids.slice(ids.indexOf("ca-12"), ids.indexOf("ca-12") + 2)).toEqual(["ca-12", "ca-s1-phai"]);
    expect(ids.slice(ids.indexOf("st-vom-doi"), ids.indexOf("st-vom-doi") + 2)).toEqual(["st-vom-doi", "st-p-vom"]);
  });

  it("passes the page's layout schema", () => {
    for (const template of LAYOUTS) {
      const result = layoutTemplateSchema.safeParse(template);
      expect(result.success ? "" : `${template.id}: ${result.error.message}`).toBe("");
    }
  });

  it("stores each grid template as resolved for a 3:4 page or a 3:2 spread", () => {
    for (const template of LAYOUTS.filter((t) => t.grid)) {
      const resolved = layoutForAspect(template, template.kind === "page" ? 0.75 : 1.5);
      expect(template.elements, template.id).toEqual(resolved.elements);
      expect(template.slotOrientation, template.id).toEqual(resolved.slotOrientation);
    }
  });

  it("counts distinct slots, numbered from 0 without holes", () => {
    for (const template of LAYOUTS) {
      const slots = [...slotsOf(template)].sort((a, b) => a - b);
      expect(slots, template.id).toEqual(Array.from({ length: template.photoCount }, (_, i) => i));
      expect(template.slotOrientation, template.id).toHaveLength(template.photoCount);
    }
  });

  it("names only library fonts in weights they have", () => {
    for (const template of LAYOUTS) {
      expect(fontsOutsideLibrary(template), template.id).toEqual([]);
      for (const e of template.elements) {
        if (e.type === "text") expect(nearestWeight(e.font, e.weight), `${template.id} ${e.font}`).toBe(e.weight);
      }
    }
  });

  it("names only textures and decorations whose files the generator writes", () => {
    const generated = new Set(TEXTURE_SPECS.map((spec) => spec.id));
    for (const template of LAYOUTS) {
      if (template.background.type === "texture") {
        expect(textureUrl(template.background.assetId), template.id).not.toBe("");
        if (textureUrl(template.background.assetId).endsWith(".jpg")) {
          expect(generated.has(template.background.assetId), template.id).toBe(true);
        }
      }
      for (const e of template.elements) if (e.type === "decor") expect(decorUrl(e.assetId), template.id).not.toBe("");
    }
    expect(textureUrl("khong-co")).toBe("");
    expect(decorUrl("toString")).toBe("");
  });

  it("uses only the library's sample names and dates", () => {
    const texts = LAYOUTS.flatMap((t) => t.elements.flatMap((e) => (e.type === "text" ? [e.text] : [])));
    const personal = texts.filter((text) => /\d| [&+] /.test(text));
    expect(personal.length).toBeGreaterThan(0);
    for (const text of personal) expect(SAMPLE_NAMES_AND_DATES).toContain(text);
  });

  it("puts a photo across the fold in every linked spread", () => {
    for (const template of LAYOUTS.filter((t) => t.category === "Liền hai trang")) {
      expect(crossesSpine(template, 1.5), template.id).toBe(true);
    }
  });

  it("gives the Vietnamese-captioned basics a language and names and dates none", () => {
    expect(layoutById("cb-1-chu")?.textLang).toBe("vi");
    expect(layoutById("cb-4-chu")?.textLang).toBe("vi");
    expect(layoutById("cb-ten")?.textLang).toBeUndefined();
    expect(layoutById("cb-1-tran")?.textLang).toBeUndefined();
    expect(layoutById("khong-co")).toBeUndefined();
  });

  it("lists photo-only templates and hides Vietnamese text from the English browser", () => {
    expect(PHOTO_ONLY_LAYOUTS.map((t) => t.id)).toContain("ca-s12");
    expect(PHOTO_ONLY_LAYOUTS.map((t) => t.id)).not.toContain("cb-1-chu");
    expect(PHOTO_ONLY_LAYOUTS.map((t) => t.id)).not.toContain("st-nhoe-2");
    const english = layoutsForInterface("en");
    expect(english.every((t) => t.textLang !== "vi")).toBe(true);
    expect(english.map((t) => t.id)).toContain("cb-ten");
    expect(layoutsForInterface("vi")).toEqual(LAYOUTS);
  });
});
