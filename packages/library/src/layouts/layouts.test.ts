import { layoutTemplateSchema } from "@quilmora/application";
import { hasEnglish } from "@quilmora/i18n";
import { crossesSpine, layoutForAspect, type LayoutTemplate } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { nearestWeight } from "../fonts/font-faces";
import { fontsOutsideLibrary } from "../fonts/fonts-of";
import { SAMPLE_NAMES_AND_DATES } from "../fonts/sample-texts";
import { TEXTURE_SPECS } from "../../generator/rasters";
import { typoById } from "../typos/typos";
import { decorUrl, textureUrl } from "./asset-urls";
import { LAYOUTS, layoutById, layoutsForInterface, PHOTO_ONLY_LAYOUTS } from "./layout-library";

const HAND_MADE = [
  "xuyen",
  "nhip",
  "bang",
  "kimcuong",
  "xien",
  "vom",
  "so",
  "banco",
  "sole",
  "chudung",
  "cot",
  "tho",
  "toan",
  "nhoe",
  "luoi",
  "cotchu",
  "khung",
  "tapchi",
];

/** Set by set, in library order: category, id test, count, pages, spreads. */
const SETS: readonly (readonly [string, (id: string) => boolean, number, number, number])[] = [
  ["Cơ bản", (id) => id.startsWith("cb-"), 24, 19, 5],
  ["Viền trắng", (id) => id.startsWith("vt-"), 14, 4, 10],
  ["Chỉ ảnh", (id) => id.startsWith("ca-"), 37, 17, 20],
  ["Liền hai trang", (id) => id.startsWith("lh-"), 12, 0, 12],
  ["Khoảng thở", (id) => id.startsWith("kt-"), 15, 6, 9],
  ["hand-made", (id) => HAND_MADE.includes(id), 18, 12, 6],
  ["English twins", (id) => HAND_MADE.includes(id.replace(/-en$/, "")) && id.endsWith("-en"), 18, 12, 6],
  ["Sáng tạo", (id) => id.startsWith("st-"), 16, 8, 8],
  ["Tạp chí cưới", (id) => id.startsWith("tc-"), 31, 13, 18],
  ["Lễ ăn hỏi", (id) => id.startsWith("ah-"), 71, 61, 10],
  ["Hiện đại", (id) => id.startsWith("hd-"), 42, 32, 10],
];

/** The text sets: Vietnamese, neutral and English counts. */
const TEXT_SETS: readonly (readonly [string, number, number])[] = [
  ["Tạp chí cưới", 14, 3],
  ["Lễ ăn hỏi", 21, 29],
  ["Hiện đại", 18, 6],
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

  it("orders each text set Vietnamese, neutral, English, the English ones twinning the Vietnamese", () => {
    for (const [category, text, neutral] of TEXT_SETS) {
      const set = LAYOUTS.filter((t) => t.category === category);
      expect(
        set.map((t) => t.textLang ?? "none"),
        category,
      ).toEqual([
        ...Array<string>(text).fill("vi"),
        ...Array<string>(neutral).fill("none"),
        ...Array<string>(text).fill("en"),
      ]);
      const vi = set.slice(0, text);
      const en = set.slice(text + neutral);
      expect(en.map((t) => t.id)).toEqual(vi.map((t) => `${t.id}-en`));
      expect(en.map((t) => t.name)).toEqual(vi.map((t) => `${t.name} (chữ tiếng Anh)`));
      expect(en.map((t) => t.photoCount)).toEqual(vi.map((t) => t.photoCount));
      const neutralTexts = set
        .slice(text, text + neutral)
        .flatMap((t) => t.elements.flatMap((e) => (e.type === "text" ? [e.text] : [])));
      expect(
        neutralTexts.filter((t) => t !== "An & Minh" && t !== "20 . 10 . 2026"),
        category,
      ).toEqual([]);
    }
  });

  it("keeps the given id order inside the sets", () => {
    const ids = LAYOUTS.map((t) => t.id);
    const handMade = ids.indexOf("xuyen");
    expect(ids.slice(handMade, handMade + 36)).toEqual([...HAND_MADE, ...HAND_MADE.map((id) => `${id}-en`)]);
    expect(ids.slice(0, 4)).toEqual(["cb-1-tran", "cb-1-le", "cb-1-giua", "cb-1-chu"]);
    expect(ids.slice(ids.indexOf("cb-9"), ids.indexOf("cb-9") + 3)).toEqual(["cb-9", "cb-toan-le", "cb-dai-4"]);
    expect(ids.slice(ids.indexOf("vt-s-tuong"), ids.indexOf("vt-s-tuong") + 2)).toEqual(["vt-s-tuong", "vt-p6"]);
    expect(ids.slice(ids.indexOf("ca-12"), ids.indexOf("ca-12") + 2)).toEqual(["ca-12", "ca-s1-phai"]);
    expect(ids.slice(ids.indexOf("st-vom-doi"), ids.indexOf("st-vom-doi") + 2)).toEqual(["st-vom-doi", "st-p-vom"]);
  });

  it("gives every name and category an English entry", () => {
    const words = new Set(LAYOUTS.flatMap((t) => [t.name, t.category]));
    expect([...words].filter((word) => !hasEnglish(word))).toEqual([]);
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

  it("names only lettering from the catalogue, in the template's own language", () => {
    const named = LAYOUTS.flatMap((template) =>
      template.elements.flatMap((e) => (e.type === "typo" ? [{ template, art: typoById(e.assetId) }] : [])),
    );
    expect(named.length).toBeGreaterThanOrEqual(2);
    for (const { template, art } of named) {
      expect(art?.url, template.id).toMatch(/^\/library\/typo\/.+\.svg$/);
      expect(art?.lang, template.id).toBe(template.textLang);
    }
  });

  it("uses only the library's sample names and dates", () => {
    const texts = LAYOUTS.flatMap((t) => t.elements.flatMap((e) => (e.type === "text" ? [e.text] : [])));
    const personal = texts.filter((text) => /\d| [&+] /.test(text));
    expect(personal.length).toBeGreaterThan(0);
    for (const text of personal) expect(SAMPLE_NAMES_AND_DATES).toContain(text);
  });

  it("sets text lying on a photo in white with a shadow in the ceremony and modern sets", () => {
    const inside = (x: number, y: number, e: { x: number; y: number; w: number; h: number }) =>
      x > e.x && x < e.x + e.w && y > e.y && y < e.y + e.h;
    const onPhoto = LAYOUTS.filter((t) => t.category === "Lễ ăn hỏi" || t.category === "Hiện đại").flatMap((t) =>
      t.elements.flatMap((e, i) => {
        if (e.type !== "text") return [];
        const [cx, cy] = [e.x + e.w / 2, e.y + e.h / 2];
        const under = t.elements.slice(0, i).filter((below) => inside(cx, cy, below));
        return under.at(-1)?.type === "photo" ? [{ id: t.id, color: e.color, shadow: e.shadow }] : [];
      }),
    );
    expect(onPhoto.length).toBeGreaterThan(10);
    for (const text of onPhoto) expect(text, text.id).toMatchObject({ color: "#FFFFFF", shadow: true });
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
    expect(HAND_MADE.map((id) => layoutById(id)?.textLang)).toEqual(HAND_MADE.map(() => "vi"));
    expect(HAND_MADE.map((id) => layoutById(`${id}-en`)?.textLang)).toEqual(HAND_MADE.map(() => "en"));
  });

  it("lists photo-only templates and hides Vietnamese text from the English browser", () => {
    expect(PHOTO_ONLY_LAYOUTS.map((t) => t.id)).toContain("ca-s12");
    expect(PHOTO_ONLY_LAYOUTS.map((t) => t.id)).not.toContain("cb-1-chu");
    expect(PHOTO_ONLY_LAYOUTS.map((t) => t.id)).not.toContain("st-nhoe-2");
    const english = layoutsForInterface("en");
    expect(english).toEqual(LAYOUTS.filter((t) => t.textLang !== "vi"));
    expect(english.filter((t) => t.textLang === undefined)).toHaveLength(LAYOUTS.filter((t) => !t.textLang).length);
    expect(english.map((t) => t.id)).toContain("cb-ten");
    expect(english.map((t) => t.id)).not.toContain("xuyen");
    expect(english.map((t) => t.id)).toContain("xuyen-en");
    expect(layoutsForInterface("vi")).toEqual(LAYOUTS);
  });
});
