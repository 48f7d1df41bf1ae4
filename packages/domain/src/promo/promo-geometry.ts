import { exportBaseName } from "../export/file-names";

export type SocialTarget = "facebook" | "square" | "story";
export type MockupScene = "table" | "flat";

export interface ImageSize {
  readonly width: number;
  readonly height: number;
}

export interface Rect {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

export interface Point {
  readonly x: number;
  readonly y: number;
}

/** Top left, top right, bottom right, bottom left. */
export type Quad = readonly [Point, Point, Point, Point];

/** Row-major 3 × 3. */
export type Homography = readonly [number, number, number, number, number, number, number, number, number];

export const SOCIAL_TARGETS: readonly SocialTarget[] = Object.freeze(["facebook", "square", "story"]);

export const SOCIAL_SIZES: Readonly<Record<SocialTarget, ImageSize>> = Object.freeze({
  facebook: { width: 1640, height: 624 },
  square: { width: 1080, height: 1080 },
  story: { width: 1080, height: 1920 },
});

export const MOCKUP_SIZE: ImageSize = Object.freeze({ width: 2400, height: 1600 });

/** The share of the image the cover may fill, width then height. */
const SOCIAL_BOX: Readonly<Record<SocialTarget, readonly [number, number]>> = Object.freeze({
  facebook: [0.42, 0.84],
  square: [0.72, 0.8],
  story: [0.8, 0.62],
});

/** On computers the page's profile picture covers the lower left of a Facebook cover. */
const FACEBOOK_CENTRE_X = 0.66;

export function socialCoverRect(target: SocialTarget, aspect: number): Rect {
  const { width, height } = SOCIAL_SIZES[target];
  const [bw, bh] = SOCIAL_BOX[target];
  const boxW = width * bw;
  const boxH = height * bh;
  const w = Math.min(boxW, boxH * aspect);
  const h = w / aspect;
  const cx = width * (target === "facebook" ? FACEBOOK_CENTRE_X : 0.5);
  return { x: cx - w / 2, y: (height - h) / 2, w, h };
}

const FLAT_WIDTH = 0.78;
const FLAT_HEIGHT = 0.72;
const TABLE_BOTTOM = 0.84;
/** Foreshortening of the page depth seen at about 35–40°. */
const TABLE_DEPTH = 0.62;
const TABLE_MAX_DEPTH = 0.62;
const TABLE_TOP = 0.78;
const TABLE_LIFT = 0.02;

export function mockupQuad(scene: MockupScene, aspect: number): Quad {
  const { width: W, height: H } = MOCKUP_SIZE;
  if (scene === "flat") {
    let w = FLAT_WIDTH * W;
    let h = w / aspect;
    if (h > FLAT_HEIGHT * H) {
      h = FLAT_HEIGHT * H;
      w = h * aspect;
    }
    const x = (W - w) / 2;
    const y = (H - h) / 2;
    return [
      { x, y },
      { x: x + w, y },
      { x: x + w, y: y + h },
      { x, y: y + h },
    ];
  }
  let bottom = TABLE_BOTTOM * W;
  let depth = (bottom / aspect) * TABLE_DEPTH;
  if (depth > TABLE_MAX_DEPTH * H) {
    depth = TABLE_MAX_DEPTH * H;
    bottom = (depth / TABLE_DEPTH) * aspect;
  }
  const top = bottom * TABLE_TOP;
  const topY = (H - depth) / 2 - TABLE_LIFT * H;
  const bottomY = topY + depth;
  return [
    { x: (W - top) / 2, y: topY },
    { x: (W + top) / 2, y: topY },
    { x: (W + bottom) / 2, y: bottomY },
    { x: (W - bottom) / 2, y: bottomY },
  ];
}

const AFFINE_EPS = 1e-9;

/** The projective map of the unit square onto the quad: (0,0), (1,0), (1,1), (0,1) go to its four corners. */
export function unitSquareToQuad(quad: Quad): Homography {
  const [p0, p1, p2, p3] = quad;
  const sx = p0.x - p1.x + p2.x - p3.x;
  const sy = p0.y - p1.y + p2.y - p3.y;
  if (Math.abs(sx) < AFFINE_EPS && Math.abs(sy) < AFFINE_EPS) {
    return [p1.x - p0.x, p2.x - p1.x, p0.x, p1.y - p0.y, p2.y - p1.y, p0.y, 0, 0, 1];
  }
  const dx1 = p1.x - p2.x;
  const dx2 = p3.x - p2.x;
  const dy1 = p1.y - p2.y;
  const dy2 = p3.y - p2.y;
  const den = dx1 * dy2 - dx2 * dy1;
  const g = (sx * dy2 - dx2 * sy) / den;
  const h = (dx1 * sy - sx * dy1) / den;
  return [
    p1.x - p0.x + g * p1.x,
    p3.x - p0.x + h * p3.x,
    p0.x,
    p1.y - p0.y + g * p1.y,
    p3.y - p0.y + h * p3.y,
    p0.y,
    g,
    h,
    1,
  ];
}

export function applyHomography(m: Homography, u: number, v: number): Point {
  const w = m[6] * u + m[7] * v + m[8];
  return { x: (m[0] * u + m[1] * v + m[2]) / w, y: (m[3] * u + m[4] * v + m[5]) / w };
}

export interface MockupBackdrop {
  readonly center: string;
  readonly edge: string;
}

/** Neutral cream when the spread gives no paper colour. */
const CREAM_BACKDROP: MockupBackdrop = Object.freeze({ center: "#EFEAE2", edge: "#CFC7BB" });

const HEX_COLOUR = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i;

function mixedTowards(colour: string, target: number, share: number): string | null {
  const match = HEX_COLOUR.exec(colour);
  if (!match) return null;
  const channels = match.slice(1, 4).map((hex) => {
    const c = parseInt(hex, 16);
    return Math.round(c + (target - c) * share);
  });
  return `#${channels.map((c) => c.toString(16).padStart(2, "0")).join("")}`.toUpperCase();
}

/** A table lit from above: the paper colour lightened at the centre and darkened towards the corners. */
export function mockupBackdrop(paper: string | null | undefined): MockupBackdrop {
  if (!paper) return CREAM_BACKDROP;
  const center = mixedTowards(paper, 245, 0.25);
  const edge = mixedTowards(paper, 150, 0.35);
  return center && edge ? { center, edge } : CREAM_BACKDROP;
}

const SOCIAL_FILE: Readonly<Record<SocialTarget, string>> = Object.freeze({
  facebook: "bia-facebook",
  square: "vuong",
  story: "story",
});

export function socialCoverFileName(albumName: string, target: SocialTarget): string {
  return `${exportBaseName(albumName)}_${SOCIAL_FILE[target]}.jpg`;
}

export function mockupFileName(albumName: string, scene: MockupScene, spreadIndex: number): string {
  const place = scene === "table" ? "tren-ban" : "thang";
  return `${exportBaseName(albumName)}_mockup-${place}-trang-${2 * spreadIndex + 1}-${2 * spreadIndex + 2}.jpg`;
}
