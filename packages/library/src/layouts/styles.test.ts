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
    for (const style of STYLE_ORDER.slice(0, 7)) {
      const ids = STYLES.get(style) ?? [];
      for (const id of ids) expect(layoutById(id), `${style}: ${id}`).toBeDefined();
    }
  });

  it("builds the plain styles from whole sets", () => {
    expect(STYLES.get("Cơ bản tinh tế")).toEqual(LAYOUTS.filter((t) => t.category === "Cơ bản").map((t) => t.id));
    const refined = STYLES.get("Viền trắng tinh tế") ?? [];
    expect(refined[0]).toBe("vt-s6-1");
    expect(refined.indexOf("kt-1-tren")).toBeLessThan(refined.indexOf("ca-1-gon"));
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
