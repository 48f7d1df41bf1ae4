import { albumSchema } from "@quilmora/application";
import {
  applyCoverTemplate,
  coverGeometry,
  coverTemplatePhotoCount,
  type Album,
  type Background,
  type CoverStyle,
  type CoverTemplate,
  type PhotoRef,
} from "@quilmora/domain";
import { hasEnglish } from "@quilmora/i18n";
import { describe, expect, it } from "vitest";
import { PHOTO_TEXTURES } from "../backgrounds/backgrounds";
import { fontFace } from "../fonts/font-faces";
import { typoById } from "../typos/typos";
import {
  COVER_FAMILIES,
  COVER_STYLE_LABELS,
  COVER_TEMPLATES,
  coverTemplateById,
  DEFAULT_COVER_TEMPLATE_ID,
  defaultCoverTemplate,
  filterCoverTemplates,
} from "./cover-catalogue";

const FAMILIES = [
  "Tên ở giữa",
  "Ngày xếp chồng",
  "Chữ cái đầu",
  "Cửa sổ nhỏ",
  "Khung viền",
  "Bộ ba ảnh",
  "Cuộn phim",
  "Măng-sét tạp chí",
  "Chữ trên ảnh",
  "Chữ lớn đè ảnh",
  "Chia đôi bìa trước",
  "Tiêu đề dưới ảnh",
  "Dải bên gáy",
  "Ảnh phủ bìa trước",
  "Ảnh phủ cả bìa",
  "Ảnh trước và sau",
  "Ảnh chính và dải ảnh",
  "Lưới ảnh",
  "Dải ảnh dọc",
  "Khung vòm",
  "Khung tròn",
  "Nền tối sang trọng",
  "Lời nhắn bìa sau",
  "Chữ lớn",
  "Tên chữ ký lớn",
];

const WHITE_BG: Background = { type: "color", color: "#FFFFFF" };
let idCount = 0;
const idSequence = () => () => `n${(idCount += 1)}`;
const texts = (template: CoverTemplate) => template.items.filter((item) => item.kind === "text");
const ids = (templates: readonly CoverTemplate[]) => templates.map((template) => template.id);

describe("cover catalogue", () => {
  it("holds 25 families of four variants in catalogue order, numbered 1 to 4", () => {
    expect(COVER_TEMPLATES).toHaveLength(100);
    expect(COVER_FAMILIES).toEqual(FAMILIES);
    COVER_FAMILIES.forEach((family, f) => {
      const variants = COVER_TEMPLATES.slice(f * 4, f * 4 + 4);
      expect(variants.every((template) => template.family === family)).toBe(true);
      const prefix = variants[0]?.id.replace(/-1$/, "");
      expect(ids(variants)).toEqual([1, 2, 3, 4].map((n) => `${prefix}-${n}`));
    });
    expect(new Set(ids(COVER_TEMPLATES)).size).toBe(100);
  });

  it("finds templates by id and falls back to the arch frame as default", () => {
    expect(DEFAULT_COVER_TEMPLATE_ID).toBe("d20-vom-1");
    expect(defaultCoverTemplate().id).toBe("d20-vom-1");
    expect(defaultCoverTemplate().name).toBe("Ảnh khung vòm, tên chữ ký");
    expect(coverTemplateById("c15-tran-ca-bia-2")?.family).toBe("Ảnh phủ cả bìa");
    for (const id of [undefined, null, "", "d20-vom-5"]) expect(coverTemplateById(id)).toBeUndefined();
  });

  it("gives every variant its own name, shown in both languages", () => {
    const names = COVER_TEMPLATES.map((template) => template.name);
    expect(new Set(names).size).toBe(100);
    const shown = [...names, ...COVER_FAMILIES, ...Object.values(COVER_STYLE_LABELS)];
    expect(shown.filter((name) => !hasEnglish(name))).toEqual([]);
  });

  it("ends every template with one spine text and the back cover", () => {
    for (const template of COVER_TEMPLATES) {
      const spineAt = template.items.findIndex((item) => item.panel === "spine");
      const spine = template.items[spineAt];
      expect(spine?.kind, template.id).toBe("text");
      expect(spine?.rotation, template.id).toBe(90);
      expect(
        template.items.filter((item) => item.panel === "spine"),
        template.id,
      ).toHaveLength(1);
      const after = template.items.slice(spineAt + 1);
      expect(
        after.every((item) => item.panel === "back"),
        template.id,
      ).toBe(true);
    }
  });

  it("uses only the library's cover fonts in weights and slopes they have, and only library art", () => {
    for (const template of COVER_TEMPLATES) {
      for (const item of texts(template)) {
        const face = fontFace(item.font);
        expect(face, `${template.id}: ${item.font}`).toBeDefined();
        expect(["Great Vibes", "Dancing Script"]).not.toContain(item.font);
        expect(face?.weights, `${template.id}: ${item.font}`).toContain(item.weight ?? 400);
        if (item.italic) expect(face?.italic, `${template.id}: ${item.font} italic`).toBe(true);
      }
      for (const item of template.items) {
        if (item.kind === "typo") expect(typoById(item.assetId), template.id).toBeDefined();
      }
      if (template.background.type === "texture") {
        expect(PHOTO_TEXTURES.map((texture) => texture.id)).toContain(template.background.assetId);
      }
    }
    const textured = COVER_TEMPLATES.filter((template) => template.background.type === "texture");
    expect(ids(textured)).toEqual(["d22-da-toi-3", "d22-da-toi-4"]);
  });
});

describe("filterCoverTemplates", () => {
  const count = coverTemplatePhotoCount;

  it.each<[string, CoverStyle | null, number | null, (template: CoverTemplate) => boolean]>([
    ["everything", null, null, () => true],
    ["a style only", "fullbleed", null, (template) => template.styles.includes("fullbleed")],
    ["exactly one photo", null, 1, (template) => count(template) === 1],
    ["text-only typography", "type", 0, (template) => template.styles.includes("type") && count(template) === 0],
    ["four or more", null, 4, (template) => count(template) >= 4],
    ["several photos, three", "multi", 3, (template) => template.styles.includes("multi") && count(template) === 3],
  ])("%s", (_, style, photos, wanted) => {
    const found = filterCoverTemplates(style, photos);
    expect(found.length).toBeGreaterThan(0);
    expect(ids(found)).toEqual(ids(COVER_TEMPLATES.filter(wanted)));
  });

  it("lists the five-photo film strips and the hero with its strip under four or more", () => {
    const many = ids(filterCoverTemplates(null, 4));
    expect(count(coverTemplateById("a7-cuon-phim-2") as CoverTemplate)).toBe(5);
    expect(many).toEqual(expect.arrayContaining(["a7-cuon-phim-2", "a7-cuon-phim-4", "c17-anh-chinh-dai-anh-1"]));
    expect(ids(filterCoverTemplates(null, 7))).toEqual(many);
  });
});

describe("every template on every sheet", () => {
  const SHAPES = [
    ["portrait", 210, 297],
    ["square", 300, 300],
    ["landscape", 300, 200],
  ] as const;
  const SPINES = [4, 14, 60];
  const WRAPS = [0, 15];
  const SAFE = 5;
  const EPS = 0.05;

  const picture = (id: string, width: number, height: number, faces = false): PhotoRef => ({
    id,
    width,
    height,
    takenAt: 1_700_000_000_000,
    name: `${id}.jpg`,
    ...(faces
      ? {
          analysis: { v: 1, hash: "0f0f0f0f0f0f0f0f", sharp: 1, faces: [{ x: 0.4, y: 0.3, w: 0.12, h: 0.18, s: 0.9 }] },
        }
      : {}),
  });
  const photos = Array.from({ length: 8 }, (_, i) =>
    i % 3 === 2 ? picture(`p${i}`, 4000, 6000) : picture(`p${i}`, 6000, 4000, i === 0),
  );

  const albumOf = (widthMm: number, heightMm: number, spineMm: number, wrapMm: number): Album => {
    const basis = { pageWidthMm: widthMm, pageHeightMm: heightMm, spineMm, wrapMm };
    return {
      schemaVersion: 1,
      id: "a1",
      ownerId: "u1",
      name: "Cưới An & Minh",
      spec: { pageWidthMm: widthMm, pageHeightMm: heightMm, binding: "flat", bleedMm: 3, safeMm: SAFE },
      photos,
      spreads: [],
      createdAt: 1_700_000_000_000,
      updatedAt: 1_700_000_000_000,
      vars: { brideName: "Nguyễn Thị Thanh An", groomName: "Trần Minh", weddingDate: "20/10/2026" },
      cover: {
        kind: "photo",
        spread: { id: "cv", panes: [{ id: "cvp", side: "full", layoutId: null, background: WHITE_BG, elements: [] }] },
        spineMm,
        leafThicknessMm: 1,
        wrapMm,
        basis,
      },
    };
  };

  it.each(SHAPES)("%s pages: the album stays valid, texts stay in their face's safe area", (_, width, height) => {
    let spineTexts = 0;
    for (const spineMm of SPINES) {
      for (const wrapMm of WRAPS) {
        const base = albumOf(width, height, spineMm, wrapMm);
        for (const template of COVER_TEMPLATES) {
          const where = `${template.id} on ${width}×${height}, spine ${spineMm}, wrap ${wrapMm}`;
          const applied = applyCoverTemplate(base, template, idSequence(), { coverQuote: "Nơi nào có em" });
          const checked = albumSchema.safeParse(applied);
          expect(checked.success, `${where}: ${checked.error?.issues[0]?.message ?? ""}`).toBe(true);
          const cover = applied.cover!;
          const g = coverGeometry(cover.basis);
          const mmX = (pct: number) => (pct / 100) * g.widthMm;
          const mmY = (pct: number) => (pct / 100) * g.heightMm;
          for (const element of cover.spread.panes.flatMap((pane) => pane.elements)) {
            if (element.type !== "text") continue;
            expect(fontFace(element.font), where).toBeDefined();
            const cx = element.x + element.w / 2;
            if (element.rotation % 180 !== 0) {
              if (cx <= g.x.spineStart || cx >= g.x.spineEnd) continue;
              spineTexts += 1;
              expect(spineMm, `${where}: spine text on a thin spine`).toBeGreaterThan(4);
              continue;
            }
            const face = cx < (g.x.spineStart + g.x.spineEnd) / 2 ? g.back : g.front;
            const left = mmX(element.x) - mmX(face.x);
            const right = mmX(face.x + face.w) - mmX(element.x + element.w);
            const top = mmY(element.y) - mmY(face.y);
            const bottom = mmY(face.y + face.h) - mmY(element.y + element.h);
            expect(Math.min(left, right, top, bottom), `${where}: "${element.text}"`).toBeGreaterThanOrEqual(
              SAFE - EPS,
            );
          }
        }
      }
    }
    expect(spineTexts).toBeGreaterThan(0);
  });
});
