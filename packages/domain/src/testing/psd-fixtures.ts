// Small documents for the conversion's tests.
import type { PsdDocument, PsdFontChoice, PsdLayer, PsdPixelStats, PsdText } from "../psd/psd-types";

export const PHOTO_STATS: PsdPixelStats = { opaque: 1, clear: 0, flat: null, detail: 45, sharpness: 0.09 };
export const flatStats = (color: string): PsdPixelStats => ({
  opaque: 1,
  clear: 0,
  flat: color,
  detail: 0,
  sharpness: 0,
});

export function psdLayer(ref: number, over: Partial<PsdLayer> = {}): PsdLayer {
  return {
    ref,
    name: `Layer ${ref}`,
    left: 0,
    top: 0,
    width: 100,
    height: 100,
    opacity: 1,
    hidden: false,
    clipping: false,
    content: "pixels",
    smartObject: false,
    ...over,
  };
}

export function psdText(over: Partial<PsdText> = {}): PsdText {
  return {
    value: "Hello",
    font: "Montserrat-Regular",
    sizePx: 60,
    color: "#1D1D1F",
    align: "left",
    caps: false,
    fauxItalic: false,
    fauxBold: false,
    tracking: 0,
    rotation: 0,
    point: true,
    ...over,
  };
}

/** Layers given without refs get their position as ref. */
export function psdDoc(width: number, height: number, layers: readonly Partial<PsdLayer>[]): PsdDocument {
  return { width, height, layers: layers.map((layer, index) => psdLayer(index, layer)) };
}

export const TEST_FONTS: readonly PsdFontChoice[] = [
  { family: "Playfair Display", kind: "serif", weights: [400, 600, 700], italic: true },
  { family: "Montserrat", kind: "sans", weights: [300, 400, 500, 600, 700], italic: false },
  { family: "Inter", kind: "sans", weights: [400, 500, 600, 700], italic: true },
  { family: "Roboto", kind: "sans", weights: [300, 400, 500, 700], italic: true },
  { family: "Nunito", kind: "sans", weights: [400, 700], italic: false },
  { family: "Nunito Sans", kind: "sans", weights: [400, 700], italic: false },
  { family: "Great Vibes", kind: "script", weights: [400], italic: false },
  { family: "Anton", kind: "display", weights: [400], italic: false },
];
