// Layered PSD and PSB files written here with ag-psd's writer, and broken ones made from bytes.
import { writeFile } from "node:fs/promises";
import { writePsdBuffer, type Layer, type PixelData } from "ag-psd";

/** A small seeded generator, so every run writes the same files. */
export function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let x = state;
    x = Math.imul(x ^ (x >>> 15), x | 1);
    x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
    return ((x ^ (x >>> 14)) >>> 0) / 4_294_967_296;
  };
}

type Rgba = readonly [number, number, number, number];

function pixels(width: number, height: number, at: (x: number, y: number) => Rgba): PixelData {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [r, g, b, a] = at(x, y);
      const i = (y * width + x) * 4;
      data[i] = r;
      data[i + 1] = g;
      data[i + 2] = b;
      data[i + 3] = a;
    }
  }
  return { width, height, data };
}

/** Photo-like: smooth shading with grain, opaque, sharp. */
export function photoPixels(width: number, height: number, random: () => number): PixelData {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0, i = 0; y < height; y++) {
    for (let x = 0; x < width; x++, i += 4) {
      const grain = (random() - 0.5) * 90;
      data[i] = 120 + 100 * Math.sin(x / 37) + grain;
      data[i + 1] = 110 + 80 * Math.cos(y / 29) + grain;
      data[i + 2] = 90 + grain;
      data[i + 3] = 255;
    }
  }
  return { width, height, data };
}

const solid = (width: number, height: number, rgba: Rgba) => pixels(width, height, () => rgba);

/** A ring of two colours on a clear square: an ornament that must stay a picture. */
const ornament = (size: number) =>
  pixels(size, size, (x, y) => {
    const d = Math.hypot(x - size / 2, y - size / 2) / (size / 2);
    if (d > 0.9 || d < 0.55) return [0, 0, 0, 0];
    return x < size / 2 ? [180, 140, 60, 255] : [120, 40, 60, 255];
  });

/** Dark strokes on a clear box, standing in for the glyphs that give a text layer its bounds. */
const glyphBox = (width: number, height: number) =>
  pixels(width, height, (x, y) =>
    (x >> 3) % 3 !== 0 && y > height * 0.2 && y < height * 0.8 ? [40, 40, 40, 255] : [0, 0, 0, 0],
  );

const rectPath = (left: number, top: number, right: number, bottom: number) => ({
  paths: [
    {
      open: false,
      fillRule: "non-zero" as const,
      knots: [
        [left, top],
        [right, top],
        [right, bottom],
        [left, bottom],
      ].map(([x, y]) => ({ linked: false, points: [x!, y!, x!, y!, x!, y!] })),
    },
  ],
});

export interface AlbumPsdOptions {
  readonly width: number;
  readonly height: number;
  /** The text layer's font, a PostScript name as Photoshop writes it. */
  readonly font: string;
  readonly title: string;
  readonly seed: number;
  readonly psb?: boolean;
}

/**
 * An album page as a designer sends it: a colour background, a frame with a sample photo clipped into it, a
 * second photo, an ornament with clear pixels and a title: two photo frames, one text line, one decoration.
 */
export function albumPsd({ width, height, font, title, seed, psb = false }: AlbumPsdOptions): Buffer {
  const random = seeded(seed);
  const frameW = Math.round(width * 0.4);
  const frameH = Math.round(height * 0.6);
  const photoW = Math.round(width * 0.35);
  const photoH = Math.round(height * 0.5);
  const ring = Math.round(Math.min(width, height) * 0.12);
  const textW = Math.round(width * 0.5);
  const textH = Math.round(height * 0.08);
  const placed: Layer[] = [
    {
      name: "Nền",
      left: 0,
      top: 0,
      imageData: solid(width, height, [244, 239, 230, 255]),
      vectorFill: { type: "color", color: { r: 244, g: 239, b: 230 } },
      vectorMask: rectPath(0, 0, width, height),
    },
    {
      name: "khung ảnh 1",
      left: width * 0.05,
      top: height * 0.1,
      imageData: solid(frameW, frameH, [200, 200, 200, 255]),
    },
    {
      name: "ảnh mẫu",
      left: width * 0.05,
      top: height * 0.1,
      clipping: true,
      imageData: photoPixels(frameW, frameH, random),
    },
    { name: "Ảnh 2", left: width * 0.55, top: height * 0.1, imageData: photoPixels(photoW, photoH, random) },
    { name: "Hoa văn", left: width * 0.6, top: height * 0.7, imageData: ornament(ring) },
    {
      name: title,
      left: width * 0.05,
      top: height * 0.8,
      imageData: glyphBox(textW, textH),
      text: {
        text: title,
        transform: [1, 0, 0, 1, width * 0.05, height * 0.86],
        style: { font: { name: font }, fontSize: Math.round(textH * 0.7), fillColor: { r: 40, g: 40, b: 40 } },
        paragraphStyle: { justification: "left" },
      },
    },
  ];
  const layers = placed.map((layer) => ({
    ...layer,
    left: Math.round(layer.left ?? 0),
    top: Math.round(layer.top ?? 0),
  }));
  return writePsdBuffer({ width, height, children: layers }, { psb, noBackground: true });
}

/** A CMYK file from bytes: header, empty sections, raw image data. */
export function cmykPsd(width = 64, height = 64): Buffer {
  const header = Buffer.alloc(26);
  header.write("8BPS", 0, "ascii");
  header.writeUInt16BE(1, 4);
  header.writeUInt16BE(4, 12);
  header.writeUInt32BE(height, 14);
  header.writeUInt32BE(width, 18);
  header.writeUInt16BE(8, 22);
  header.writeUInt16BE(4, 24);
  const empty = Buffer.alloc(12);
  const image = Buffer.concat([Buffer.alloc(2), Buffer.alloc(width * height * 4, 0x40)]);
  return Buffer.concat([header, empty, image]);
}

/** A file cut off partway, as an interrupted copy leaves it. */
export const truncated = (whole: Buffer, share = 0.4): Buffer => whole.subarray(0, Math.floor(whole.length * share));

export const writeBytes = (file: string, bytes: Buffer) => writeFile(file, bytes);
