// Design files made for the tests: layered ones with ag-psd's writer, and the odd ones byte by byte.
import { writePsdUint8Array, type BezierKnot, type Layer, type PixelData, type Psd } from "ag-psd";

/** A small seeded generator, so every run makes the same files. */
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

export function pixels(width: number, height: number, at: (x: number, y: number) => Rgba): PixelData {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0, i = 0; y < height; y++) {
    for (let x = 0; x < width; x++, i += 4) data.set(at(x, y), i);
  }
  return { width, height, data };
}

export const solidPixels = (width: number, height: number, rgba: Rgba) => pixels(width, height, () => rgba);

/** Smooth shading with grain: opaque, detailed and sharp, as a photograph measures. */
export function photoPixels(width: number, height: number, random = seeded(7)): PixelData {
  return pixels(width, height, (x, y) => {
    const grain = (random() - 0.5) * 90;
    return [120 + 100 * Math.sin(x / 7) + grain, 110 + 80 * Math.cos(y / 5) + grain, 90 + grain, 255];
  });
}

/** A filled disc on a transparent square: what a round shape kept as pixels looks like. */
export function discPixels(size: number, rgb: readonly [number, number, number]): PixelData {
  const r = size / 2;
  return pixels(size, size, (x, y) =>
    (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r ? [...rgb, 255] : [0, 0, 0, 0],
  );
}

const knot = (x: number, y: number): BezierKnot => ({ linked: true, points: [x, y, x, y, x, y] });

function rectKnots(left: number, top: number, right: number, bottom: number): BezierKnot[] {
  return [knot(left, top), knot(right, top), knot(right, bottom), knot(left, bottom)];
}

/** Eight knots: the corners cut as a rounded rectangle's path has them. */
function roundedKnots(left: number, top: number, right: number, bottom: number, r: number): BezierKnot[] {
  return [
    knot(left + r, top),
    knot(right - r, top),
    knot(right, top + r),
    knot(right, bottom - r),
    knot(right - r, bottom),
    knot(left + r, bottom),
    knot(left, bottom - r),
    knot(left, top + r),
  ];
}

type Bounds = { left: number; top: number; right: number; bottom: number };

/** A colour-fill shape layer with its own pixels, as a shape layer is saved. */
export function fillLayer(name: string, bounds: Bounds, rgb: readonly [number, number, number], rounded = 0): Layer {
  const { left, top, right, bottom } = bounds;
  const knots = rounded > 0 ? roundedKnots(left, top, right, bottom, rounded) : rectKnots(left, top, right, bottom);
  const image = rounded > 0 ? discPixels(right - left, rgb) : solidPixels(right - left, bottom - top, [...rgb, 255]);
  return {
    name,
    ...bounds,
    imageData: image,
    vectorFill: { type: "color", color: { r: rgb[0], g: rgb[1], b: rgb[2] } },
    vectorMask: { paths: [{ open: false, knots, fillRule: "non-zero" }] },
  };
}

/** A text layer; its pixels give its bounds, as a renderer would have drawn them. */
export function textLayer(
  name: string,
  bounds: Bounds,
  text: string,
  over: Partial<NonNullable<Layer["text"]>> = {},
): Layer {
  return {
    name,
    ...bounds,
    imageData: solidPixels(bounds.right - bounds.left, bounds.bottom - bounds.top, [20, 20, 20, 255]),
    text: {
      text,
      transform: [1, 0, 0, 1, bounds.left, bounds.bottom],
      style: { font: { name: "PlayfairDisplay-Italic" }, fontSize: 40, fillColor: { r: 200, g: 30, b: 60 } },
      ...over,
    },
  };
}

export const pixelLayer = (name: string, bounds: Bounds, image: PixelData, over: Partial<Layer> = {}): Layer => ({
  name,
  ...bounds,
  imageData: image,
  ...over,
});

/** An album page with every kind of layer the conversion meets. */
export function albumPsd(): Psd {
  return {
    width: 600,
    height: 400,
    children: [
      fillLayer("Nền", { left: 0, top: 0, right: 600, bottom: 400 }, [245, 239, 230]),
      pixelLayer("Ảnh 1", { left: 20, top: 20, right: 220, bottom: 170 }, photoPixels(200, 150)),
      {
        name: "Nhóm mờ",
        opacity: 0.5,
        children: [pixelLayer("Ảnh 2", { left: 240, top: 20, right: 400, bottom: 180 }, photoPixels(160, 160))],
      },
      {
        name: "Nhóm ẩn",
        hidden: true,
        children: [pixelLayer("Ẩn", { left: 10, top: 300, right: 60, bottom: 350 }, photoPixels(50, 50))],
      },
      fillLayer("Khung", { left: 420, top: 20, right: 580, bottom: 180 }, [200, 200, 200]),
      pixelLayer("Ảnh mẫu", { left: 400, top: 0, right: 600, bottom: 200 }, photoPixels(200, 200), { clipping: true }),
      fillLayer("Khối bo góc", { left: 20, top: 200, right: 120, bottom: 300 }, [30, 90, 160], 20),
      fillLayer("Dải màu", { left: 140, top: 200, right: 300, bottom: 230 }, [90, 30, 30]),
      textLayer("Tiêu đề", { left: 320, top: 220, right: 560, bottom: 270 }, "Ngày cưới"),
      textLayer("Dọc", { left: 560, top: 200, right: 590, bottom: 380 }, "Chữ dọc", {
        transform: [0, -1, 1, 0, 580, 380],
        shapeType: "box",
      }),
      textLayer("Dọc điểm", { left: 300, top: 290, right: 330, bottom: 390 }, "Xuôi", {
        transform: [0, 1, -1, 0, 310, 290],
      }),
    ],
  };
}

export function writePsd(psd: Psd, psb = false): Uint8Array<ArrayBuffer> {
  return new Uint8Array(writePsdUint8Array(psd, { psb, noBackground: true }));
}

export interface RawChannel {
  /** 0, 1, 2 colour, -1 transparency. */
  readonly id: number;
  /** Uncompressed samples, big-endian at 16 bits. */
  readonly data: Uint8Array;
  /** Written as the channel's compression; anything but 0 makes the samples unreadable. */
  readonly compression?: number;
}

export interface RawLayer {
  readonly name: string;
  readonly top: number;
  readonly left: number;
  readonly bottom: number;
  readonly right: number;
  readonly channels: readonly RawChannel[];
  readonly hidden?: boolean;
  /** 1 closes a group (its top), 3 opens it (its bottom). */
  readonly section?: 1 | 3;
}

export interface RawPsd {
  readonly width: number;
  readonly height: number;
  readonly depth?: 8 | 16;
  /** 3 RGB, 4 CMYK, 9 Lab... */
  readonly mode?: number;
  readonly channels?: number;
  readonly layers?: readonly RawLayer[];
}

/** Grows as it is written. */
class Bytes {
  private buffer = new Uint8Array(1024);
  length = 0;
  private room(n: number) {
    if (this.length + n <= this.buffer.length) return;
    const next = new Uint8Array(Math.max(this.buffer.length * 2, this.length + n));
    next.set(this.buffer.subarray(0, this.length));
    this.buffer = next;
  }
  u8(value: number) {
    this.room(1);
    this.buffer[this.length++] = value & 0xff;
  }
  u16(value: number) {
    this.u8(value >>> 8);
    this.u8(value);
  }
  u32(value: number) {
    this.u16(value >>> 16);
    this.u16(value);
  }
  text(value: string) {
    for (const char of value) this.u8(char.charCodeAt(0));
  }
  bytes(value: Uint8Array) {
    this.room(value.length);
    this.buffer.set(value, this.length);
    this.length += value.length;
  }
  done(): Uint8Array<ArrayBuffer> {
    return this.buffer.slice(0, this.length);
  }
}

/** Uncompressed layer channels of one colour, optionally with transparency. */
export function rawChannels(width: number, height: number, rgba: readonly number[], depth: 8 | 16 = 8): RawChannel[] {
  return [0, 1, 2, -1].map((id, index) => {
    const value = rgba[index]!;
    const data = new Uint8Array(width * height * (depth / 8));
    for (let i = 0; i < data.length; i += depth / 8) {
      if (depth === 16) {
        data[i] = value >>> 8;
        data[i + 1] = value & 0xff;
      } else data[i] = value;
    }
    return { id, data };
  });
}

/** A PSD file written byte by byte: any depth, colour mode, size or layer nesting, with a grey composite. */
export function rawPsd({
  width,
  height,
  depth = 8,
  mode = 3,
  channels = 3,
  layers = [],
}: RawPsd): Uint8Array<ArrayBuffer> {
  const out = new Bytes();
  out.text("8BPS");
  out.u16(1);
  for (let i = 0; i < 6; i++) out.u8(0);
  out.u16(channels);
  out.u32(height);
  out.u32(width);
  out.u16(depth);
  out.u16(mode);
  out.u32(0); // colour mode data
  out.u32(0); // image resources

  const info = new Bytes();
  if (layers.length > 0) {
    info.u16(layers.length);
    for (const layer of layers) {
      info.u32(layer.top);
      info.u32(layer.left);
      info.u32(layer.bottom);
      info.u32(layer.right);
      info.u16(layer.channels.length);
      for (const channel of layer.channels) {
        info.u16(channel.id & 0xffff);
        info.u32(channel.data.length + 2);
      }
      info.text("8BIMnorm");
      info.u8(255);
      info.u8(0);
      info.u8(layer.hidden ? 2 : 0);
      info.u8(0);
      const extra = new Bytes();
      extra.u32(0); // mask
      extra.u32(0); // blending ranges
      const name = [...layer.name].slice(0, 255).map((char) => char.charCodeAt(0) & 0x7f);
      extra.u8(name.length);
      for (const code of name) extra.u8(code);
      while ((name.length + 1) % 4 !== 0 && extra.length % 4 !== 0) extra.u8(0);
      while (extra.length % 4 !== 0) extra.u8(0);
      if (layer.section !== undefined) {
        extra.text("8BIMlsct");
        extra.u32(4);
        extra.u32(layer.section);
      }
      info.u32(extra.length);
      info.bytes(extra.done());
    }
    for (const layer of layers) {
      for (const channel of layer.channels) {
        info.u16(channel.compression ?? 0);
        info.bytes(channel.data);
      }
    }
    if (info.length % 2 !== 0) info.u8(0);
  }
  const layerInfo = info.done();
  out.u32(layerInfo.length > 0 ? layerInfo.length + 8 : 0);
  if (layerInfo.length > 0) {
    out.u32(layerInfo.length);
    out.bytes(layerInfo);
    out.u32(0); // global mask
  }
  out.u16(0);
  out.bytes(new Uint8Array(width * height * channels * (depth / 8)).fill(128));
  return out.done();
}

/** Empty channels of a group's boundary layers. */
const EMPTY_CHANNELS: readonly RawChannel[] = [0, 1, 2, -1].map((id) => ({ id, data: new Uint8Array(0) }));

/** `depth` groups, one inside the other, around a single small layer. */
export function nestedPsd(depth: number): Uint8Array<ArrayBuffer> {
  const leaf: RawLayer = {
    name: "leaf",
    top: 1,
    left: 2,
    bottom: 5,
    right: 8,
    channels: rawChannels(6, 4, [10, 20, 30, 255]),
  };
  const bounds = { top: 0, left: 0, bottom: 0, right: 0, channels: EMPTY_CHANNELS };
  const opens = Array.from({ length: depth }, (): RawLayer => ({ name: "</Layer group>", section: 3, ...bounds }));
  const closes = Array.from({ length: depth }, (_, i): RawLayer => ({ name: `g${i}`, section: 1, ...bounds }));
  return rawPsd({ width: 10, height: 10, layers: [...opens, leaf, ...closes] });
}
