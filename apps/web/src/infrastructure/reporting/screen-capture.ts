import { AppError, type BugShot, type ScreenCapturer } from "@quilmora/application";
import { BUG_SHOT_MAX_BYTES } from "@quilmora/domain";
import { loadedFontCss } from "./shot-fonts";
import { keepingLayout } from "./shot-layout";
import { SHOT_STYLE_PROPERTIES } from "./shot-style-properties";

export const SHOT_MAX_EDGE = 1920;
export const SHOT_QUALITIES = [0.82, 0.7, 0.58, 0.46, 0.36] as const;
const SHRINK_STEP = 0.75;
const SHRINKS = 3;
const DRAW_TIMEOUT_MS = 8000;
export const BUG_EXCLUDE_ATTRIBUTE = "data-bug-exclude";

/** Never enlarges. */
export function fitScale(width: number, height: number): number {
  const edge = Math.max(width, height);
  return edge > SHOT_MAX_EDGE ? SHOT_MAX_EDGE / edge : 1;
}

/** The report dialog, its dimmed backdrop and what the page marks as private stay out of the picture. */
export function isExcludedFromShot(node: Node): boolean {
  if (!(node instanceof Element)) return false;
  if (node.hasAttribute(BUG_EXCLUDE_ATTRIBUTE) || node.nodeName === "NOSCRIPT") return true;
  return node.classList.contains("overlay") && node.querySelector(`[${BUG_EXCLUDE_ATTRIBUTE}]`) !== null;
}

export interface EncodedShot {
  readonly blob: Blob;
  readonly scale: number;
}

/** Tries every quality at each of four sizes, largest first, until one JPEG fits the byte limit. */
export async function encodeWithin(encode: (quality: number, scale: number) => Promise<Blob>): Promise<EncodedShot> {
  let scale = 1;
  for (let shrink = 0; shrink <= SHRINKS; shrink++) {
    for (const quality of SHOT_QUALITIES) {
      const blob = await encode(quality, scale);
      if (blob.size <= BUG_SHOT_MAX_BYTES) return { blob, scale };
    }
    scale *= SHRINK_STEP;
  }
  throw new AppError("QMR-903", "ảnh chụp vẫn quá lớn sau khi nén");
}

function jpeg(canvas: HTMLCanvasElement, quality: number): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new AppError("QMR-903", "toBlob trả rỗng"))),
      "image/jpeg",
      quality,
    );
  });
}

function scaled(canvas: HTMLCanvasElement, scale: number): HTMLCanvasElement {
  if (scale === 1) return canvas;
  const out = document.createElement("canvas");
  out.width = Math.max(1, Math.round(canvas.width * scale));
  out.height = Math.max(1, Math.round(canvas.height * scale));
  const context = out.getContext("2d");
  if (!context) throw new AppError("QMR-903", "canvas 2d");
  context.drawImage(canvas, 0, 0, out.width, out.height);
  return out;
}

async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = "";
  for (let at = 0; at < bytes.length; at += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return btoa(binary);
}

function timeLimit<T>(work: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new AppError("QMR-903", `quá ${ms / 1000} giây`)), ms);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

/** Headless Chromium names itself "HeadlessChrome". */
export function isChromium(userAgent: string): boolean {
  return /Chrom(e|ium)\//.test(userAgent) && !/\bFirefox\//.test(userAgent);
}

/** The visible page drawn from its own document: no screen-sharing prompt, and no other window can show up. */
export class DomScreenCapturer implements ScreenCapturer {
  async capture(): Promise<Required<BugShot>> {
    try {
      const { domToCanvas } = await import("modern-screenshot");
      const width = Math.max(1, globalThis.innerWidth);
      const height = Math.max(1, globalThis.innerHeight);
      const { scrollX, scrollY } = globalThis;
      const body = document.body;
      const background = getComputedStyle(body).backgroundColor;
      const transparent = background === "" || background === "transparent" || background === "rgba(0, 0, 0, 0)";
      let canvas: HTMLCanvasElement;
      try {
        canvas = await timeLimit(
          loadedFontCss().then((fontCss) =>
            domToCanvas(body, {
              width,
              height,
              scale: fitScale(width, height),
              backgroundColor: transparent ? "#ffffff" : background,
              ...keepingLayout((node) => !isExcludedFromShot(node)),
              // The loading of images and fonts has its own limit; the whole drawing is raced below.
              timeout: DRAW_TIMEOUT_MS,
              // The page's own faces, read here: the tool's choice of format drops the files of every other face.
              font: fontCss === "" ? false : { cssText: fontCss },
              includeStyleProperties: [...SHOT_STYLE_PROPERTIES],
              features: {
                // Redrawing once per embedded image, 100 ms apart, works around Safari's and Firefox's late decoding;
                // Chromium does not need it, and on a page of album covers it would take seconds.
                fixSvgXmlDecode: !isChromium(globalThis.navigator?.userAgent ?? ""),
                // A box scrolled in itself (the filmstrip, a column, a zoomed stage) shows what it is scrolled to.
                restoreScrollPosition: true,
              },
              // The tool drops the root's own margins, which would bring back the browser's default body margin. A
              // scrolled page moves by its scroll through them: laid out, unlike a transform, so a sticky bar still
              // sticks and a fixed box stays where the window shows it.
              style: { margin: `${-scrollY}px 0 0 ${-scrollX}px` },
            }),
          ),
          DRAW_TIMEOUT_MS,
        );
      } finally {
        globalThis.scrollTo(scrollX, scrollY);
      }
      const { blob, scale } = await encodeWithin((quality, size) => jpeg(scaled(canvas, size), quality));
      return {
        base64: await base64Of(blob),
        width: Math.round(canvas.width * scale),
        height: Math.round(canvas.height * scale),
        bytes: blob.size,
      };
    } catch (failure) {
      if (failure instanceof AppError) throw failure;
      throw new AppError("QMR-903", failure instanceof Error ? failure.message : String(failure));
    }
  }
}
