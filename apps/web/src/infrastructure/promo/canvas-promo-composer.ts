// Promotional scenes drawn on an off-screen 2D canvas: the social cover over its own blurred face, and the open
// album on a table, warped into perspective triangle by triangle (the 2D canvas has no projective transform).
import type { PromoComposer, Raster } from "@quilmora/application";
import {
  applyHomography,
  unitSquareToQuad,
  type ImageSize,
  type MockupBackdrop,
  type Point,
  type Quad,
  type Rect,
} from "@quilmora/domain";
import { createPrintCanvas, ctx2d, type AnyCanvas } from "@quilmora/renderer";

export const NO_OFFSCREEN_2D_MESSAGE = "Trình duyệt không có OffscreenCanvas 2D";

type Ctx = OffscreenCanvasRenderingContext2D;

const SOCIAL_FILL = "#1E1C1B";
const SOCIAL_BLUR_SCALE = 1.2;
const SOCIAL_FILTER = "blur(40px) brightness(0.72) saturate(1.1)";

const GRAIN_TILE = 128;
const GRAIN_ALPHA = 10;
const COVER_EDGE = "#2E2A27";
const PAGE_BLOCK = "#E9E4DA";
const WARP_COLUMNS = 24;
const WARP_ROWS = 16;
/** Each triangle's clip reaches this far past its edges, so neighbours overlap and no seam shows. */
const SEAM_PX = 0.6;
const SINGULAR = 1e-9;
const AXIS_EPS = 1e-6;

function canvasOf(width: number, height: number): { canvas: AnyCanvas; ctx: Ctx } {
  if (typeof OffscreenCanvas === "undefined") throw new Error(NO_OFFSCREEN_2D_MESSAGE);
  const canvas = createPrintCanvas(width, height, "srgb", 8, true);
  return { canvas, ctx: ctx2d(canvas) as Ctx };
}

/** The 2D transform (a, b, c, d, e, f) that takes three source points onto three destination points. */
export function triangleTransform(
  s: readonly [Point, Point, Point],
  d: readonly [Point, Point, Point],
): [number, number, number, number, number, number] {
  const ux = s[1].x - s[0].x;
  const uy = s[1].y - s[0].y;
  const vx = s[2].x - s[0].x;
  const vy = s[2].y - s[0].y;
  const det = ux * vy - vx * uy || SINGULAR;
  const dux = d[1].x - d[0].x;
  const duy = d[1].y - d[0].y;
  const dvx = d[2].x - d[0].x;
  const dvy = d[2].y - d[0].y;
  const a = (dux * vy - dvx * uy) / det;
  const c = (dvx * ux - dux * vx) / det;
  const b = (duy * vy - dvy * uy) / det;
  const dd = (dvy * ux - duy * vx) / det;
  return [a, b, c, dd, d[0].x - a * s[0].x - c * s[0].y, d[0].y - b * s[0].x - dd * s[0].y];
}

function grownAbout(points: readonly Point[], by: (p: Point, centre: Point) => Point): Point[] {
  const centre = {
    x: points.reduce((sum, p) => sum + p.x, 0) / points.length,
    y: points.reduce((sum, p) => sum + p.y, 0) / points.length,
  };
  return points.map((p) => by(p, centre));
}

const scaledQuad = (quad: Quad, share: number, down: number) =>
  grownAbout(quad, (p, c) => ({ x: c.x + (p.x - c.x) * (1 + share), y: c.y + (p.y - c.y) * (1 + share) + down }));

function pushedOut(points: readonly Point[], px: number): Point[] {
  return grownAbout(points, (p, c) => {
    const len = Math.hypot(p.x - c.x, p.y - c.y) || 1;
    return { x: p.x + ((p.x - c.x) / len) * px, y: p.y + ((p.y - c.y) / len) * px };
  });
}

function tracePath(ctx: Ctx, points: readonly Point[]): void {
  ctx.beginPath();
  points.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
  ctx.closePath();
}

function isAxisRect(q: Quad): boolean {
  const same = (a: number, b: number) => Math.abs(a - b) < AXIS_EPS;
  return same(q[0].y, q[1].y) && same(q[3].y, q[2].y) && same(q[0].x, q[3].x) && same(q[1].x, q[2].x);
}

function grain(ctx: Ctx, width: number, height: number): void {
  const { canvas: tile, ctx: tileCtx } = canvasOf(GRAIN_TILE, GRAIN_TILE);
  const noise = tileCtx.createImageData(GRAIN_TILE, GRAIN_TILE);
  for (let i = 0; i < noise.data.length; i += 4) {
    const grey = Math.floor(Math.random() * 256);
    noise.data[i] = grey;
    noise.data[i + 1] = grey;
    noise.data[i + 2] = grey;
    noise.data[i + 3] = GRAIN_ALPHA;
  }
  tileCtx.putImageData(noise, 0, 0);
  const pattern = ctx.createPattern(tile as OffscreenCanvas, "repeat");
  if (!pattern) return;
  ctx.fillStyle = pattern;
  ctx.fillRect(0, 0, width, height);
}

/** The spread as printed paper: a shaded gutter and slightly darker outer edges. */
function paperSpread(spread: AnyCanvas, gutter: boolean): AnyCanvas {
  const { width: w, height: h } = spread;
  const { canvas, ctx } = canvasOf(w, h);
  ctx.drawImage(spread as OffscreenCanvas, 0, 0);
  if (gutter) {
    const from = 0.43 * w;
    const band = 0.14 * w;
    const shade = ctx.createLinearGradient(from, 0, from + band, 0);
    shade.addColorStop(0, "rgba(0,0,0,0)");
    shade.addColorStop(0.03 / 0.14, "rgba(0,0,0,0.16)");
    shade.addColorStop(0.5, "rgba(0,0,0,0.26)");
    shade.addColorStop(0.11 / 0.14, "rgba(0,0,0,0.16)");
    shade.addColorStop(1, "rgba(0,0,0,0)");
    ctx.fillStyle = shade;
    ctx.fillRect(from, 0, band, h);
  }
  const reach = 0.04 * w;
  for (const [x0, x1] of [
    [0, reach],
    [w, w - reach],
  ] as const) {
    const edge = ctx.createLinearGradient(x0, 0, x1, 0);
    edge.addColorStop(0, "rgba(0,0,0,0.06)");
    edge.addColorStop(1, "rgba(0,0,0,0)");
    ctx.fillStyle = edge;
    ctx.fillRect(Math.min(x0, x1), 0, reach, h);
  }
  return canvas;
}

function warp(ctx: Ctx, image: AnyCanvas, quad: Quad): void {
  const m = unitSquareToQuad(quad);
  const { width: sw, height: sh } = image;
  const src = (u: number, v: number): Point => ({ x: u * sw, y: v * sh });
  for (let j = 0; j < WARP_ROWS; j++) {
    for (let i = 0; i < WARP_COLUMNS; i++) {
      const u0 = i / WARP_COLUMNS;
      const u1 = (i + 1) / WARP_COLUMNS;
      const v0 = j / WARP_ROWS;
      const v1 = (j + 1) / WARP_ROWS;
      const corners: [number, number][][] = [
        [
          [u0, v0],
          [u1, v0],
          [u1, v1],
        ],
        [
          [u0, v0],
          [u1, v1],
          [u0, v1],
        ],
      ];
      for (const triangle of corners) {
        const s = triangle.map(([u, v]) => src(u, v)) as [Point, Point, Point];
        const d = triangle.map(([u, v]) => applyHomography(m, u, v)) as [Point, Point, Point];
        ctx.save();
        tracePath(ctx, pushedOut(d, SEAM_PX));
        ctx.clip();
        ctx.setTransform(...triangleTransform(s, d));
        ctx.drawImage(image as OffscreenCanvas, 0, 0);
        ctx.restore();
      }
    }
  }
}

export class CanvasPromoComposer implements PromoComposer {
  async socialCover(face: Raster, size: ImageSize, rect: Rect): Promise<Raster> {
    const image = face as AnyCanvas;
    const { canvas, ctx } = canvasOf(size.width, size.height);
    ctx.fillStyle = SOCIAL_FILL;
    ctx.fillRect(0, 0, size.width, size.height);
    // The usual look of posting apps: the face itself, blurred and darkened, fills the frame behind it.
    const scale = Math.max(size.width / image.width, size.height / image.height) * SOCIAL_BLUR_SCALE;
    const bw = image.width * scale;
    const bh = image.height * scale;
    ctx.save();
    ctx.filter = SOCIAL_FILTER;
    ctx.drawImage(image as OffscreenCanvas, (size.width - bw) / 2, (size.height - bh) / 2, bw, bh);
    ctx.restore();
    ctx.save();
    ctx.shadowColor = "rgba(0,0,0,0.45)";
    ctx.shadowBlur = Math.round(0.06 * rect.h);
    ctx.shadowOffsetY = Math.round(0.025 * rect.h);
    ctx.drawImage(image as OffscreenCanvas, rect.x, rect.y, rect.w, rect.h);
    ctx.restore();
    return canvas;
  }

  async mockup(
    spread: Raster,
    size: ImageSize,
    quad: Quad,
    backdrop: MockupBackdrop,
    gutter: boolean,
  ): Promise<Raster> {
    const { width: W, height: H } = size;
    const { canvas, ctx } = canvasOf(W, H);
    const light = ctx.createRadialGradient(W / 2, 0.45 * H, 0.1 * H, W / 2, 0.5 * H, 0.7 * W);
    light.addColorStop(0, backdrop.center);
    light.addColorStop(1, backdrop.edge);
    ctx.fillStyle = light;
    ctx.fillRect(0, 0, W, H);
    grain(ctx, W, H);

    const bottom = Math.hypot(quad[2].x - quad[3].x, quad[2].y - quad[3].y);
    const thickness = Math.max(6, 0.012 * bottom);

    ctx.save();
    ctx.shadowColor = "rgba(0,0,0,0.38)";
    ctx.shadowBlur = 0.04 * bottom;
    ctx.shadowOffsetY = 0.02 * bottom;
    ctx.fillStyle = "rgba(0,0,0,0.6)";
    tracePath(ctx, scaledQuad(quad, 0.02, thickness));
    ctx.fill();
    ctx.restore();

    ctx.fillStyle = COVER_EDGE;
    tracePath(ctx, scaledQuad(quad, 0.022, 1.1 * thickness));
    ctx.fill();
    ctx.fillStyle = PAGE_BLOCK;
    tracePath(ctx, scaledQuad(quad, 0.004, 0.6 * thickness));
    ctx.fill();

    const flat = paperSpread(spread as AnyCanvas, gutter);
    if (isAxisRect(quad)) {
      ctx.drawImage(flat as OffscreenCanvas, quad[0].x, quad[0].y, quad[1].x - quad[0].x, quad[3].y - quad[0].y);
    } else {
      warp(ctx, flat, quad);
    }
    return canvas;
  }
}
