import { describe, expect, it } from "vitest";
import { LAYOUTS, layoutById } from "./layout-library";
import { layoutsForStyle, MIN_POOL, STYLES } from "./styles";

const STYLE_ORDER = [
  "Cơ bản tinh tế",
  "Chỉ ảnh",
  "Viền trắng tinh tế",
  "Liền hai trang",
  "Tạp chí cưới",
  "Lễ ăn hỏi",
  "Hiện đại",
  "Cưới sang trọng",
  "Tối giản",
  "Tạp chí",
  "Sổ lưu niệm",
  "Phá cách",
];

describe("STYLES", () => {
  it("lists the twelve styles in order, naming only library templates", () => {
    expect([...STYLES.keys()]).toEqual(STYLE_ORDER);
    for (const [style, ids] of STYLES) {
      for (const id of ids) expect(layoutById(id), `${style}: ${id}`).toBeDefined();
    }
  });

  it("puts each hand-made layout's English twin right before it", () => {
    expect(STYLES.get("Tạp chí")?.slice(0, 4)).toEqual(["tho-en", "tho", "xuyen-en", "xuyen"]);
    expect(STYLES.get("Phá cách")).toHaveLength(22);
  });

  it("builds the plain styles from whole sets", () => {
    expect(STYLES.get("Cơ bản tinh tế")).toEqual(LAYOUTS.filter((t) => t.category === "Cơ bản").map((t) => t.id));
    const refined = STYLES.get("Viền trắng tinh tế") ?? [];
    expect(refined[0]).toBe("vt-s6-1");
    expect(refined.indexOf("kt-1-tren")).toBeLessThan(refined.indexOf("ca-1-gon"));
  });
});

describe("the text sets' styles", () => {
  const inSet = (category: string, lang?: string) =>
    LAYOUTS.filter((t) => t.category === category && t.textLang === lang);
  const at = new Map(LAYOUTS.map((t, i) => [t.id, i]));
  /** By photo count, ties in library order. */
  const sorted = (list: readonly string[]) =>
    [...list].sort((a, b) => layoutById(a)!.photoCount - layoutById(b)!.photoCount || at.get(a)! - at.get(b)!);

  it("orders the ceremony English, neutral, Vietnamese, each by photo count then library order", () => {
    const list = STYLES.get("Lễ ăn hỏi") ?? [];
    const groups = [list.slice(0, 21), list.slice(21, 50), list.slice(50)];
    const sets = [inSet("Lễ ăn hỏi", "en"), inSet("Lễ ăn hỏi"), inSet("Lễ ăn hỏi", "vi")];
    expect(list).toHaveLength(71);
    groups.forEach((group, i) => {
      expect(new Set(group)).toEqual(new Set(sets[i]!.map((t) => t.id)));
      expect(group).toEqual(sorted(group));
    });
  });

  it("orders the modern English and neutral by photo count, then Vietnamese, white border and photos only as they stand", () => {
    const list = STYLES.get("Hiện đại") ?? [];
    expect(list.slice(0, 18)).toEqual(sorted(inSet("Hiện đại", "en").map((t) => t.id)));
    expect(list.slice(18, 24)).toEqual(sorted(inSet("Hiện đại").map((t) => t.id)));
    expect(list.slice(24, 42)).toEqual(inSet("Hiện đại", "vi").map((t) => t.id));
    expect(list.slice(42, 56)).toEqual(LAYOUTS.filter((t) => t.category === "Viền trắng").map((t) => t.id));
    expect(list.at(-1)).toBe("ca-s12");
    expect(STYLES.get("Tạp chí cưới")?.slice(0, 2)).toEqual(["tc-mo-dau", "tc-mo-dau-toi"]);
  });
});

describe("layoutsForStyle", () => {
  const nonExclusive = LAYOUTS.filter(
    (t) => t.category !== "Lễ ăn hỏi" && t.category !== "Hiện đại" && t.textLang !== "vi",
  );

  it("gives a shared style the library less the reserved sets and Vietnamese text, in library order", () => {
    const pool = layoutsForStyle("Tối giản");
    expect(pool.length).toBeGreaterThan(MIN_POOL);
    expect(pool).toEqual(nonExclusive);
  });

  it("gives the ceremony style its neutral and English templates when the Vietnamese ones are not needed", () => {
    const pool = layoutsForStyle("Lễ ăn hỏi");
    expect(pool.filter((t) => t.textLang === undefined)).toHaveLength(29);
    expect(pool.filter((t) => t.textLang === "en")).toHaveLength(21);
    expect(pool).toHaveLength(50);
    expect(pool.every((t) => t.category === "Lễ ăn hỏi")).toBe(true);
  });

  it("treats a style it does not know as a shared one", () => {
    expect(layoutsForStyle("Không có")).toEqual(layoutsForStyle("Tối giản"));
  });

  it("keeps an exclusive style to its own list, in library order", () => {
    const pool = layoutsForStyle("Liền hai trang");
    const list = new Set(STYLES.get("Liền hai trang"));
    expect(pool.map((t) => t.id)).toEqual(LAYOUTS.filter((t) => list.has(t.id)).map((t) => t.id));
    expect(layoutsForStyle("Cơ bản tinh tế").map((t) => t.id)).not.toContain("cb-1-chu");
  });

  it("falls back to text in the interface language when too few templates are free of Vietnamese", () => {
    const small = LAYOUTS.filter((t) => t.category === "Cơ bản").slice(0, 6);
    const vi = layoutsForStyle("Cơ bản tinh tế", "vi", small).map((t) => t.id);
    expect(vi).toEqual(small.map((t) => t.id));
    expect(vi).toContain("cb-1-chu");
    expect(layoutsForStyle("Cơ bản tinh tế", "en", small).map((t) => t.id)).not.toContain("cb-1-chu");
  });
});
