// Runs in the test page (bundled with the renderer as `window.R`): fixture images and resources, and the
// renderings the tests compare.
import { createRgbExtractor, type RgbSpaceId } from "@quilmora/color";
import { fontsOfSpreads } from "@quilmora/library";
import type { OutputColorSpace, Spread } from "@quilmora/domain";
import * as renderer from "../src/index";
import { fontsReady } from "../src/testing/fonts-ready";
import { SPREAD_A, SPREAD_B, SPREAD_C, VARS } from "./fixtures";

export * from "../src/index";
export { createRgbExtractor };

const SPREADS: Record<string, Spread> = { a: SPREAD_A, b: SPREAD_B, c: SPREAD_C };

/** A deterministic "photo": gradient ground, discs and bars from a seed. */
export function photoCanvas(seed: number, width: number, height: number): OffscreenCanvas {
  const canvas = new OffscreenCanvas(width, height);
  const ctx = canvas.getContext("2d")!;
  let state = seed;
  const random = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const hue = () => Math.floor(random() * 360);
  const ground = ctx.createLinearGradient(0, 0, width, height);
  ground.addColorStop(0, `hsl(${hue()} 60% 55%)`);
  ground.addColorStop(1, `hsl(${hue()} 50% 30%)`);
  ctx.fillStyle = ground;
  ctx.fillRect(0, 0, width, height);
  for (let i = 0; i < 14; i++) {
    ctx.fillStyle = `hsl(${hue()} 70% ${30 + random() * 50}% / 0.8)`;
    ctx.beginPath();
    ctx.arc(random() * width, random() * height, (0.05 + random() * 0.2) * Math.min(width, height), 0, Math.PI * 2);
    ctx.fill();
  }
  for (let i = 0; i < 6; i++) {
    ctx.fillStyle = `hsl(${hue()} 40% 85%)`;
    ctx.fillRect(random() * width, 0, width * 0.02, height);
  }
  return canvas;
}

const PHOTOS: Record<string, () => OffscreenCanvas> = {
  p1: () => photoCanvas(1, 1500, 1000),
  p2: () => photoCanvas(2, 1000, 1000),
  p3: () => photoCanvas(3, 800, 1200),
  // Exactly its frame in the third fixture (450 × 250 px), so it is drawn without resampling.
  p4: () => photoCanvas(4, 450, 250),
};

async function logoPng(): Promise<Blob> {
  const canvas = new OffscreenCanvas(400, 300);
  const ctx = canvas.getContext("2d")!;
  ctx.fillStyle = "#7A2E3B";
  ctx.beginPath();
  ctx.moveTo(40, 260);
  ctx.lineTo(200, 30);
  ctx.lineTo(360, 260);
  ctx.closePath();
  ctx.fill();
  ctx.fillStyle = "#E9D08A";
  ctx.fillRect(150, 160, 100, 60);
  return canvas.convertToBlob({ type: "image/png" });
}

export interface Fixture {
  readonly resources: renderer.RenderResources;
  readonly cache: renderer.ImageCache;
}

/** The image cache over fixture images, warmed so that a single rendering shows everything. */
export async function fixtureResources(spreads: readonly Spread[] = [SPREAD_A, SPREAD_B, SPREAD_C]): Promise<Fixture> {
  const photos = Object.fromEntries(Object.entries(PHOTOS).map(([id, make]) => [id, make()]));
  const urls = {
    texture: (id: string) => `/library/textures/${id}.svg`,
    decor: (id: string) => `/fixtures/${id}.png`,
    typo: (id: string) => `/fixtures/${id}.svg`,
  };
  const cache = new renderer.ImageCache({ photos: { blob: async () => null }, urls });
  const logo = await logoPng();
  const store: renderer.PersonalAssetSource = {
    get: async (id) => (id === "logo" ? { id, kind: "raster", width: 400, height: 300, name: "logo.png" } : null),
    data: async (id) => (id === "logo" ? logo : null),
    onChange: () => () => {},
  };
  cache.personal = new renderer.PersonalAssetImages(store, async () => photos.p1!);
  const resources: renderer.RenderResources = {
    photo: (id) => photos[id] ?? null,
    texture: (id, tint) => cache.texture(id, tint),
    decor: (id) => cache.decor(id),
    typo: (id) => cache.typo(id),
    design: (id) => cache.design(id),
    personalAsset: (id, px) => cache.personalAsset(id, px),
  };
  const changed = new Promise<void>((resolve) => cache.onChange(resolve));
  cache.personalAsset("logo", 100);
  await Promise.all([
    cache.preloadTinted([{ id: "c-tim-nhan", tint: { ground: "#F6F3FA", ink: "#AE9FD0" } }]),
    cache.preloadAssets(["/fixtures/seal.png", "/fixtures/ty-black.svg", "/fixtures/ty-colour.svg"]),
    fontsReady(spreads),
    changed,
  ]);
  return { cache, resources };
}

export interface RenderRequest {
  readonly spread: "a" | "b" | "c";
  readonly part?: renderer.RenderPart;
  readonly placeholders?: boolean;
  readonly width?: number;
  readonly height?: number;
  readonly bleed?: number;
}

export function renderOptions(request: RenderRequest): renderer.SpreadRenderOptions {
  return {
    spreadWidthPx: request.width ?? 1000,
    spreadHeightPx: request.height ?? 500,
    bleedPx: request.bleed ?? 15,
    part: request.part ?? "spread",
    placeholders: request.placeholders ?? false,
    vars: VARS,
  };
}

const toBase64 = (bytes: Uint8Array | Uint8ClampedArray) => {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
};

/** The whole sheet on one sRGB canvas, as RGBA. */
export async function renderPng(request: RenderRequest) {
  const fixture = await fixtureResources();
  const options = renderOptions(request);
  const size = renderer.canvasSize(options);
  const canvas = new OffscreenCanvas(size.width, size.height);
  const ctx = canvas.getContext("2d")!;
  ctx.fillStyle = "#FFFFFF";
  ctx.fillRect(0, 0, size.width, size.height);
  renderer.renderSpread(ctx, SPREADS[request.spread]!, fixture.resources, options);
  const data = ctx.getImageData(0, 0, size.width, size.height).data;
  return { width: size.width, height: size.height, data: toBase64(data) };
}

/** Canvas pixels as 8-bit RGBA in the canvas's own space, whatever its depth. */
function rgba8(image: ImageData, space: RgbSpaceId): Uint8Array {
  if (!(image.data instanceof Uint8ClampedArray)) {
    const rgb = createRgbExtractor(
      space,
      space,
      8,
    )({ kind: "f16", bits: new Uint16Array((image.data as unknown as { buffer: ArrayBuffer }).buffer) });
    const out = new Uint8Array(image.width * image.height * 4);
    for (let p = 0, q = 0; q < out.length; p += 3, q += 4) {
      out[q] = rgb[p]!;
      out[q + 1] = rgb[p + 1]!;
      out[q + 2] = rgb[p + 2]!;
      out[q + 3] = 255;
    }
    return out;
  }
  return new Uint8Array(image.data.buffer, image.data.byteOffset, image.data.byteLength);
}

export interface BandRequest extends RenderRequest {
  readonly output: OutputColorSpace;
  readonly depth: 8 | 16;
  readonly step: number;
  readonly bandPixels: number;
}

/** The same sheet whole on one print canvas and band by band through a band raster, both as 8-bit RGBA. */
export async function bandsAndWhole(request: BandRequest) {
  const fixture = await fixtureResources();
  const options = renderOptions(request);
  const size = renderer.canvasSize(options);
  const draw = (ctx: renderer.Ctx) => renderer.renderSpread(ctx, SPREADS[request.spread]!, fixture.resources, options);
  const whole = renderer.createPrintCanvas(size.width, size.height, request.output, request.depth, true);
  const wctx = renderer.ctx2d(whole);
  const space = renderer.canvasSpace(wctx);
  wctx.fillStyle = "#FFFFFF";
  wctx.fillRect(0, 0, size.width, size.height);
  draw(wctx);
  const wholePixels = rgba8(renderer.readBand(wctx, 0, size.width, size.height), space);

  const raster = new renderer.BandRaster({
    ...size,
    space: request.output,
    depth: request.depth,
    bandPixels: request.bandPixels,
    draw,
  });
  const rows = raster.rowsPerBand(request.step);
  const banded = new Uint8Array(size.width * size.height * 4);
  for (let y = 0; y < size.height; y += rows) {
    const n = Math.min(rows, size.height - y);
    const ctx = raster.render(y, n, rows);
    banded.set(rgba8(renderer.readBand(ctx, 0, size.width, n), space), y * size.width * 4);
  }
  raster.close();
  return {
    width: size.width,
    height: size.height,
    space,
    float16: renderer.isFloat16(wctx),
    rows,
    whole: toBase64(wholePixels),
    bands: toBase64(banded),
  };
}

/** sRGB patches on an 8-bit sRGB canvas, converted in place to the output space. */
export function convertPatches(codes: readonly (readonly number[])[], output: OutputColorSpace): number[] {
  const canvas = new OffscreenCanvas(codes.length, 1);
  const ctx = renderer.ctx2d(canvas);
  const image = ctx.createImageData(codes.length, 1);
  codes.forEach(([r = 0, g = 0, b = 0], i) => image.data.set([r, g, b, 255], i * 4));
  ctx.putImageData(image, 0, 0);
  renderer.convertCanvas8(canvas, output);
  return [...ctx.getImageData(0, 0, codes.length, 1).data];
}

/**
 * Patches filled in the print canvas's own space, read back with readBand and mapped to the output by the
 * colour tables; also what the tables give for the exact fill values (codes, or their nearest half floats).
 */
export function printPatches(codes: readonly (readonly number[])[], output: OutputColorSpace, depth: 8 | 16) {
  const canvas = renderer.createPrintCanvas(codes.length, 1, output, depth);
  const ctx = renderer.ctx2d(canvas);
  const space = renderer.canvasSpace(ctx);
  codes.forEach(([r = 0, g = 0, b = 0], i) => {
    ctx.fillStyle = `color(${space} ${r / 255} ${g / 255} ${b / 255})`;
    ctx.fillRect(i, 0, 1, 1);
  });
  const band = renderer.readBand(ctx, 0, codes.length, 1);
  const extract = createRgbExtractor(space, output, 8);
  const float16 = renderer.isFloat16(ctx);
  const Half = (globalThis as unknown as { Float16Array: new (values: number[]) => { buffer: ArrayBuffer } })
    .Float16Array;
  const exact = float16
    ? extract({
        kind: "f16",
        bits: new Uint16Array(
          new Half(codes.flatMap(([r = 0, g = 0, b = 0]) => [r / 255, g / 255, b / 255, 1])).buffer,
        ),
      })
    : extract({ kind: "u8", data: Uint8Array.from(codes.flatMap(([r = 0, g = 0, b = 0]) => [r, g, b, 255])) });
  const read = float16
    ? extract({ kind: "f16", bits: new Uint16Array((band.data as unknown as { buffer: ArrayBuffer }).buffer) })
    : extract({ kind: "u8", data: band.data as Uint8ClampedArray });
  return { space, float16, read: [...read], exact: [...exact] };
}

/** An image cache whose originals are fixture files; its native decoder answers as told. */
function originalsCache(native?: "wrong-length" | "solid") {
  const photos = {
    blob: async (id: string, level: renderer.StoredLevel) => {
      if (level !== "orig") return null;
      const reply = await fetch(`/fixtures/${id}`);
      return reply.ok ? new File([await reply.blob()], id, { type: "image/jpeg" }) : null;
    },
  };
  let fallbacks = 0;
  const cache = new renderer.ImageCache({
    photos,
    urls: { texture: () => undefined, decor: () => undefined, typo: () => undefined },
    onNativeFallback: () => fallbacks++,
  });
  if (native) {
    cache.nativeDecoder = {
      decode: async ({ width, height }) => {
        const data = new Uint8Array(width * height * 4 - (native === "wrong-length" ? 4 : 0));
        for (let i = 0; i < data.length; i += 4) data.set([10, 200, 30, 255], i);
        return { data, width, height };
      },
    };
  }
  return { cache, fallbacks: () => fallbacks };
}

/** Decodes an original for export and reports its size, fallbacks and the colours of its centre and corners. */
export async function decodeOriginal(
  id: string,
  need: number,
  width: number,
  height: number,
  native?: "wrong-length" | "solid",
  space: renderer.CanvasColorSpace = "srgb",
) {
  const { cache, fallbacks } = originalsCache(native);
  const result = await cache.original(id, need, width, height, true, { space, untagged: "srgb" });
  if (!result) return null;
  const canvas = new OffscreenCanvas(result.bitmap.width, result.bitmap.height);
  const ctx = renderer.ctx2d(canvas, { colorSpace: space });
  ctx.drawImage(result.bitmap, 0, 0);
  const centre = [...ctx.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1, { colorSpace: space }).data];
  // Each corner pixel, as "rgb" bits (a channel above 128 is 1): which stored quarter landed where.
  const corner = (x: number, y: number) =>
    [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)].map((v) => (v > 128 ? 1 : 0)).join("");
  const [w, h] = [canvas.width - 1, canvas.height - 1];
  return {
    corners: [corner(0, 0), corner(w, 0), corner(0, h), corner(w, h)],
    width: result.bitmap.width,
    height: result.bitmap.height,
    owned: result.owned,
    fallbacks: fallbacks(),
    centre,
  };
}

/** Loads fonts twice over; the page counts the style-sheet requests. */
export async function ensureTwice(families: string[]) {
  await renderer.ensureFonts(families);
  await renderer.ensureFonts(families);
  return document.querySelectorAll("link[data-qmr-font]").length;
}

/**
 * What requireFonts says once the fonts were waited for and each style sheet was then parsed again, which gives the
 * page fresh faces that have not loaded yet.
 */
export async function fontRefusalAfterSheetsReparsed(): Promise<string> {
  await renderer.ensureFonts(fontsOfSpreads([SPREAD_A]));
  const links = [...document.querySelectorAll<HTMLLinkElement>("link[data-qmr-font]")];
  await Promise.all(
    links.map((link) => {
      const copy = link.cloneNode() as HTMLLinkElement;
      const loaded = new Promise((resolve) => (copy.onload = resolve));
      link.replaceWith(copy);
      return loaded;
    }),
  );
  return fontRefusal();
}

/** What requireFonts says about the fixture spreads; "" when it lets them print. */
export async function fontRefusal(): Promise<string> {
  try {
    await renderer.requireFonts([SPREAD_A]);
    return "";
  } catch (error) {
    return String(error);
  }
}

export { SPREAD_A, SPREAD_B, SPREAD_C, fontsOfSpreads };
