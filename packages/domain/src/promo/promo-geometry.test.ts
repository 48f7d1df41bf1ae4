import { describe, expect, it } from "vitest";
import {
  applyHomography,
  mockupBackdrop,
  mockupFileName,
  mockupQuad,
  socialCoverFileName,
  socialCoverRect,
  unitSquareToQuad,
  type Quad,
} from "./promo-geometry";

const edge = (a: { x: number }, b: { x: number }) => b.x - a.x;

describe("mockupQuad", () => {
  it("lays a square album on the table with a foreshortened, narrower far edge", () => {
    const [tl, tr, br, bl] = mockupQuad("table", 2);
    expect(edge(bl, br)).toBeCloseTo(2016, 6);
    expect(bl.y - tl.y).toBeCloseTo(624.96, 6);
    expect(edge(tl, tr)).toBeCloseTo(1572.48, 6);
    // Both edges centred, the book lifted 2 % above the middle.
    expect(tl.x + tr.x).toBeCloseTo(2400, 6);
    expect(bl.x + br.x).toBeCloseTo(2400, 6);
    expect(tl.y).toBeCloseTo((1600 - 624.96) / 2 - 32, 6);
  });

  it("keeps a tall album's depth within the table", () => {
    const [tl, , br, bl] = mockupQuad("table", 1);
    expect(bl.y - tl.y).toBeCloseTo(992, 6);
    expect(edge(bl, br)).toBeCloseTo(1600, 6);
  });

  it.each([
    ["a panorama is limited by width", 6, 1872, 312],
    ["a tall spread is limited by height", 1, 1152, 1152],
  ])("flat: %s", (_case, aspect, w, h) => {
    const [tl, tr, br, bl] = mockupQuad("flat", aspect);
    expect(edge(tl, tr)).toBeCloseTo(w, 6);
    expect(bl.y - tl.y).toBeCloseTo(h, 6);
    expect(tl).toEqual({ x: (2400 - edge(tl, tr)) / 2, y: (1600 - (bl.y - tl.y)) / 2 });
    expect([tr.y, br.x, bl.x]).toEqual([tl.y, tr.x, tl.x]);
  });
});

describe("unitSquareToQuad", () => {
  const corners = [
    [0, 0],
    [1, 0],
    [1, 1],
    [0, 1],
  ] as const;

  it.each([
    ["the table scene", mockupQuad("table", 2)],
    [
      "an irregular quad",
      [
        { x: 13, y: 7 },
        { x: 401, y: -20 },
        { x: 377, y: 290 },
        { x: -5, y: 260 },
      ] as Quad,
    ],
  ])("maps the unit square's corners onto %s", (_case, quad) => {
    const m = unitSquareToQuad(quad);
    corners.forEach(([u, v], i) => {
      const p = applyHomography(m, u, v);
      expect(p.x).toBeCloseTo(quad[i]!.x, 9);
      expect(p.y).toBeCloseTo(quad[i]!.y, 9);
    });
  });

  it("is affine for a rectangle, so straight lines keep their spacing", () => {
    const quad = mockupQuad("flat", 3);
    const m = unitSquareToQuad(quad);
    expect(m.slice(6)).toEqual([0, 0, 1]);
    const mid = applyHomography(m, 0.5, 0.25);
    expect(mid.x).toBeCloseTo((quad[0].x + quad[1].x) / 2, 9);
    expect(mid.y).toBeCloseTo(quad[0].y + (quad[3].y - quad[0].y) / 4, 9);
  });

  it("bends the table scene: the middle of the page lies beyond the middle of the quad", () => {
    const quad = mockupQuad("table", 2);
    const m = unitSquareToQuad(quad);
    const mid = applyHomography(m, 0.5, 0.5);
    expect(mid.x).toBeCloseTo(1200, 9);
    // The far half is foreshortened, so the page's middle is drawn above the quad's vertical middle.
    expect(mid.y).toBeLessThan((quad[0].y + quad[3].y) / 2);
  });
});

describe("socialCoverRect", () => {
  it.each([
    // Height-limited in the 42 % × 84 % box, centred at 66 % to clear the profile picture.
    ["facebook", 1, { x: 1082.4 - 262.08, y: 49.92, w: 524.16, h: 524.16 }],
    ["square", 1, { x: 151.2, y: 151.2, w: 777.6, h: 777.6 }],
    ["square", 2, { x: 151.2, y: 345.6, w: 777.6, h: 388.8 }],
    ["story", 1, { x: 108, y: 528, w: 864, h: 864 }],
    ["story", 0.5, { x: 242.4, y: 364.8, w: 595.2, h: 1190.4 }],
  ] as const)("%s at aspect %d", (target, aspect, rect) => {
    const got = socialCoverRect(target, aspect);
    for (const key of ["x", "y", "w", "h"] as const) expect(got[key]).toBeCloseTo(rect[key], 6);
  });
});

describe("mockupBackdrop", () => {
  it.each([
    ["white paper", "#FFFFFF", { center: "#FDFDFD", edge: "#DADADA" }],
    ["lower-case warm paper", "#f4ede1", { center: "#F4EFE6", edge: "#D3CFC7" }],
    ["no paper colour", null, { center: "#EFEAE2", edge: "#CFC7BB" }],
  ])("%s", (_case, paper, backdrop) => {
    expect(mockupBackdrop(paper)).toEqual(backdrop);
  });
});

describe("promo file names", () => {
  it.each([
    ["Đám cưới Hà & Nam", "Dam-cuoi-Ha-Nam"],
    ["!!!", "album"],
  ])("%s", (name, base) => {
    expect(socialCoverFileName(name, "facebook")).toBe(`${base}_bia-facebook.jpg`);
    expect(socialCoverFileName(name, "square")).toBe(`${base}_vuong.jpg`);
    expect(socialCoverFileName(name, "story")).toBe(`${base}_story.jpg`);
    expect(mockupFileName(name, "table", 0)).toBe(`${base}_mockup-tren-ban-trang-1-2.jpg`);
    expect(mockupFileName(name, "flat", 4)).toBe(`${base}_mockup-thang-trang-9-10.jpg`);
  });
});
