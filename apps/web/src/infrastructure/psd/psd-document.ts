// The layer tree of a parsed design file as the conversion's reader-neutral document, and the pixel measures
// the conversion decides by.
import {
  PSD_MAX_LAYERS,
  type PsdDocument,
  type PsdLayer,
  type PsdPixelStats,
  type PsdText,
  type PsdTextAlign,
} from "@quilmora/domain";
import type { Color, Layer, LayerTextData, LayerVectorMask, PixelData, Psd, TextStyle } from "ag-psd";

const hex2 = (value: number) =>
  Math.min(255, Math.max(0, Math.round(value)))
    .toString(16)
    .toUpperCase()
    .padStart(2, "0");

const hexOf = (r: number, g: number, b: number) => `#${hex2(r)}${hex2(g)}${hex2(b)}`;

const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** `#RRGGBB` of an RGB, RGB-fraction or grey colour; none for any other colour space. */
export function psdColor(color: Color | undefined): string | undefined {
  if (!color) return undefined;
  const value = color as Record<string, unknown>;
  if (isNumber(value.r) && isNumber(value.g) && isNumber(value.b)) return hexOf(value.r, value.g, value.b);
  if (isNumber(value.fr) && isNumber(value.fg) && isNumber(value.fb)) {
    return hexOf(value.fr * 255, value.fg * 255, value.fb * 255);
  }
  const keys = Object.keys(value).filter((key) => key !== "book");
  if (keys.length === 1 && keys[0] === "k" && isNumber(value.k)) {
    const grey = 255 - value.k;
    return hexOf(grey, grey, grey);
  }
  return undefined;
}

/** About this many samples per layer, whatever its size. */
const SAMPLES = 200_000;
const EDGE_STEP = 12;

const round = (value: number, digits: number) => Math.round(value * 10 ** digits) / 10 ** digits;

/** Converts one channel value of 8-bit, 16-bit or 32-bit float data to 0–255. */
function channelScale(data: PixelData["data"]): number {
  if (data instanceof Uint16Array) return 1 / 257;
  if (data instanceof Float32Array) return 255;
  return 1;
}

/** Measures of decoded RGBA pixels on a sampled grid; none for an empty image. */
export function pixelStats(image: PixelData): PsdPixelStats | undefined {
  const { width, height, data } = image;
  if (!(width > 0) || !(height > 0) || data.length < width * height * 4) return undefined;
  const scale = channelScale(data);
  const step = Math.max(1, Math.floor(Math.sqrt((width * height) / SAMPLES)));
  const at = (x: number, y: number, channel: number) => data[(y * width + x) * 4 + channel]! * scale;
  const luminance = (x: number, y: number) => 0.2126 * at(x, y, 0) + 0.7152 * at(x, y, 1) + 0.0722 * at(x, y, 2);

  let samples = 0;
  let solid = 0;
  let clear = 0;
  let seen = 0;
  let edges = 0;
  let sumL = 0;
  let sumL2 = 0;
  const min = [255, 255, 255];
  const max = [0, 0, 0];
  const sum = [0, 0, 0];
  for (let y = 0; y < height; y += step) {
    for (let x = 0; x < width; x += step) {
      samples++;
      const alpha = at(x, y, 3);
      if (alpha >= 250) solid++;
      if (alpha <= 5) clear++;
      if (alpha < 128) continue;
      seen++;
      const l = luminance(x, y);
      sumL += l;
      sumL2 += l * l;
      for (let channel = 0; channel < 3; channel++) {
        const value = at(x, y, channel);
        if (value < min[channel]!) min[channel] = value;
        if (value > max[channel]!) max[channel] = value;
        sum[channel]! += value;
      }
      const right = x + step;
      if (right < width && at(right, y, 3) >= 128 && Math.abs(luminance(right, y) - l) > EDGE_STEP) edges++;
    }
  }
  const flat =
    seen > 0 && [0, 1, 2].every((channel) => max[channel]! - min[channel]! <= 6)
      ? hexOf(sum[0]! / seen, sum[1]! / seen, sum[2]! / seen)
      : null;
  const meanL = seen > 0 ? sumL / seen : 0;
  const variance = seen > 0 ? sumL2 / seen - meanL * meanL : 0;
  return {
    opaque: round(solid / samples, 3),
    clear: round(clear / samples, 3),
    flat,
    detail: round(Math.sqrt(Math.max(0, variance)), 1),
    sharpness: seen > 0 ? round(edges / seen, 3) : 0,
  };
}

/** No mask, or one path of four knots on two distinct x and two distinct y: anything else keeps its look. */
function plainRectangle(mask: LayerVectorMask | undefined): boolean {
  const paths = mask?.paths ?? [];
  if (paths.length === 0) return true;
  if (paths.length !== 1 || paths[0]!.knots.length !== 4) return false;
  const xs = new Set<number>();
  const ys = new Set<number>();
  for (const knot of paths[0]!.knots) {
    xs.add(Math.round((knot.points[2] ?? NaN) * 1000));
    ys.add(Math.round((knot.points[3] ?? NaN) * 1000));
  }
  return xs.size === 2 && ys.size === 2;
}

const ALIGNS: readonly string[] = ["left", "center", "right"];

function textOf(text: LayerTextData): PsdText {
  const style: TextStyle = { ...(text.styleRuns?.[0]?.style ?? {}), ...(text.style ?? {}) };
  const [a = 1, b = 0, c = 0, d = 1] = text.transform ?? [];
  const scale = Math.sqrt(Math.abs(a * d - b * c)) || 1;
  const justification = text.paragraphStyle?.justification ?? text.paragraphStyleRuns?.[0]?.style.justification;
  const align = (
    justification === undefined ? "left" : ALIGNS.includes(justification) ? justification : "justify"
  ) as PsdTextAlign;
  const leading = style.leading;
  return {
    value: typeof text.text === "string" ? text.text : "",
    font: style.font?.name ?? "",
    sizePx: (isNumber(style.fontSize) ? style.fontSize : 12) * scale,
    color: psdColor(style.fillColor) ?? "#1D1D1F",
    align,
    caps: style.fontCaps === 2,
    fauxItalic: style.fauxItalic === true,
    fauxBold: style.fauxBold === true,
    tracking: isNumber(style.tracking) ? style.tracking : 0,
    ...(style.autoLeading === false && isNumber(leading) && leading > 0 ? { leadingPx: leading * scale } : {}),
    rotation: (Math.atan2(b, a) * 180) / Math.PI,
    point: text.shapeType !== "box",
  };
}

/** Pixel statistics of a visible pixel layer, or none when it cannot be measured. */
export type PsdMeasure = (layer: Layer, ref: number) => PsdPixelStats | undefined;

export interface PsdConversion {
  readonly doc: PsdDocument;
  /** The reader's layer of each ref. */
  readonly leaves: readonly Layer[];
}

interface Frame {
  readonly children: readonly Layer[];
  next: number;
  readonly opacity: number;
  readonly hidden: boolean;
}

const finite = (value: number | undefined) => (isNumber(value) ? value : 0);

/**
 * Leaves of the layer tree from bottom to top, each with its group's opacity and hidden state. The tree is
 * walked with a stack of its own, so deep nesting never exhausts the call stack; only the first layers up to
 * the conversion's limit are measured.
 */
export function psdToDocument(psd: Psd, measure: PsdMeasure): PsdConversion {
  const width = finite(psd.width);
  const height = finite(psd.height);
  const layers: PsdLayer[] = [];
  const leaves: Layer[] = [];
  const stack: Frame[] = [{ children: psd.children ?? [], next: 0, opacity: 1, hidden: false }];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1]!;
    if (frame.next >= frame.children.length) {
      stack.pop();
      continue;
    }
    const layer = frame.children[frame.next++]!;
    const opacity = frame.opacity * (isNumber(layer.opacity) ? layer.opacity : 1);
    const hidden = frame.hidden || layer.hidden === true;
    if (Array.isArray(layer.children)) {
      stack.push({ children: layer.children, next: 0, opacity, hidden });
      continue;
    }
    const ref = leaves.length;
    const left = Math.max(0, finite(layer.left));
    const top = Math.max(0, finite(layer.top));
    const right = Math.min(width, finite(layer.right));
    const bottom = Math.min(height, finite(layer.bottom));
    const text = layer.text ? textOf(layer.text) : undefined;
    const vectorFill = layer.vectorFill;
    const fill = !text && vectorFill?.type === "color" ? psdColor(vectorFill.color) : undefined;
    const content = text ? "text" : fill !== undefined && plainRectangle(layer.vectorMask) ? "fill" : "pixels";
    const layerHidden = hidden || layer.adjustment !== undefined;
    const blend = layer.blendMode !== undefined && layer.blendMode !== "normal" ? layer.blendMode : undefined;
    const described: PsdLayer = {
      ref,
      name: typeof layer.name === "string" ? layer.name : "",
      left,
      top,
      width: Math.max(0, right - left),
      height: Math.max(0, bottom - top),
      opacity,
      hidden: layerHidden,
      clipping: layer.clipping === true,
      content,
      smartObject: layer.placedLayer !== undefined,
      ...(text ? { text } : {}),
      ...(fill !== undefined ? { fill } : {}),
      ...(blend !== undefined ? { blend } : {}),
    };
    const pixels = content === "pixels" && !layerHidden && ref < PSD_MAX_LAYERS ? measure(layer, ref) : undefined;
    layers.push(pixels ? { ...described, pixels } : described);
    leaves.push(layer);
  }
  return { doc: { width, height, layers }, leaves };
}
