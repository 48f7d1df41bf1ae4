// The page side of the shared-layout preview benchmark: the preview as the share dialog makes it, and the same
// pixels as PNG for the peer.
import type { LayoutTemplate } from "@quilmora/domain";
import { fontsOfElements } from "@quilmora/library";
import { canvasSize, ctx2d, ensureFonts, makeCanvas, renderSpread } from "@quilmora/renderer";
import {
  previewOf,
  renderLayoutPreview,
  type PreviewResources,
  type Timers,
} from "../../apps/web/src/infrastructure/community/render-layout-preview";

/** Empty frames and a colour background: nothing arrives late. */
const resources: PreviewResources = {
  photo: () => null,
  texture: () => null,
  decor: () => null,
  typo: () => null,
  design: () => null,
  onChange: () => () => undefined,
};

/**
 * The wait for late images is a fixed pause (400 ms at least), not work: it is left out so that the figure is the
 * drawing and encoding.
 */
const noWait: Timers = {
  setTimeout: (run) => {
    queueMicrotask(run);
    return 0;
  },
  clearTimeout: () => undefined,
  now: () => performance.now(),
};

export async function loadFonts(layout: LayoutTemplate): Promise<string[]> {
  const families = fontsOfElements(layout.elements);
  await ensureFonts(families);
  return families;
}

/** Milliseconds of each preview, and the last preview's base64 text. */
export async function previews(layout: LayoutTemplate, pageAspect: number, rounds: number) {
  const ms: number[] = [];
  let base64 = "";
  for (let round = 0; round < rounds; round++) {
    const start = performance.now();
    base64 = await renderLayoutPreview(resources, layout, pageAspect, noWait);
    ms.push(performance.now() - start);
  }
  return { ms, base64 };
}

/** The preview's pixels, drawn the same way, as PNG in base64. */
export async function pixelsPng(layout: LayoutTemplate, pageAspect: number) {
  const { spread, options } = previewOf(layout, pageAspect);
  const size = canvasSize(options);
  const canvas = makeCanvas(size.width, size.height);
  renderSpread(ctx2d(canvas), spread, resources, options);
  const blob = "convertToBlob" in canvas ? await canvas.convertToBlob({ type: "image/png" }) : null;
  if (!blob) throw new Error("no PNG from the canvas");
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = "";
  for (let at = 0; at < bytes.length; at += 32_768) binary += String.fromCharCode(...bytes.subarray(at, at + 32_768));
  return { width: size.width, height: size.height, base64: btoa(binary) };
}
