// A print sheet that is never drawn as one giant canvas: the encoder asks for horizontal bands, each rendered on
// one reused memory-resident canvas. A full 26 MP sheet would take over 100 MB of graphics memory and a copy
// back for encoding, which hangs or loses the canvas on machines without a graphics card.
import { AppError } from "@quilmora/application";
import type { OutputColorSpace } from "@quilmora/domain";
import { ctx2d } from "./canvas";
import { createPrintCanvas } from "./color-pipeline";
import type { AnyCanvas, Ctx } from "./types";

export const RASTER_CLOSED_MESSAGE = "Tấm in đã giải phóng";

export interface BandRasterOptions {
  /** Sheet pixels, bleed included. */
  readonly width: number;
  readonly height: number;
  readonly space: OutputColorSpace;
  readonly depth: 8 | 16;
  /** Pixels per band, from the machine profile. */
  readonly bandPixels: number;
  /** Draws the whole sheet in sheet coordinates. */
  readonly draw: (ctx: Ctx) => void;
  /** Frees the sheet's decoded originals and personal images. */
  readonly release?: () => void;
}

/** Rows per band: whole steps (an MCU row, a TIFF strip) of about `bandPixels`, at least one step. */
export function rowsPerBand(step: number, width: number, bandPixels: number): number {
  return Math.max(step, Math.floor(bandPixels / width / step) * step);
}

/**
 * Whether a new canvas really holds pixels: past the engine's size limit a canvas can come back without any, and
 * every band drawn on it would be blank.
 */
function usable(ctx: Ctx, width: number, height: number): boolean {
  ctx.fillStyle = "#000000";
  ctx.fillRect(width - 1, height - 1, 1, 1);
  const alpha = ctx.getImageData(width - 1, height - 1, 1, 1).data[3];
  ctx.clearRect(width - 1, height - 1, 1, 1);
  return alpha === 255;
}

export class BandRaster {
  private canvas: AnyCanvas | null = null;
  private ctx: Ctx | null = null;
  private closed = false;

  constructor(private readonly options: BandRasterOptions) {}

  get width(): number {
    return this.options.width;
  }

  get height(): number {
    return this.options.height;
  }

  rowsPerBand(step: number): number {
    return rowsPerBand(step, this.options.width, this.options.bandPixels);
  }

  private bandContext(height: number): Ctx {
    const { width, space, depth } = this.options;
    if (this.ctx && this.canvas && this.canvas.height >= height) return this.ctx;
    if (this.canvas) this.canvas.width = this.canvas.height = 1;
    this.canvas = null;
    this.ctx = null;
    try {
      const canvas = createPrintCanvas(width, height, space, depth, true);
      const ctx = ctx2d(canvas);
      if (!usable(ctx, canvas.width, canvas.height)) throw new Error("canvas without pixels");
      this.canvas = canvas;
      this.ctx = ctx;
      return ctx;
    } catch (error) {
      throw new AppError("QMR-402", `tấm in ${width} × ${this.options.height} px, dải ${height} dòng`, {
        cause: error,
      });
    }
  }

  /** The band's context with sheet row `y` at canvas row 0; rows below `rows` are left as they were. */
  render(y: number, rows: number, maxRows: number): Ctx {
    if (this.closed) throw new Error(RASTER_CLOSED_MESSAGE);
    const ctx = this.bandContext(Math.max(rows, maxRows));
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#FFFFFF";
    ctx.fillRect(0, 0, this.options.width, rows);
    ctx.beginPath();
    ctx.rect(0, 0, this.options.width, rows);
    ctx.clip();
    ctx.translate(0, -y);
    this.options.draw(ctx);
    ctx.restore();
    return ctx;
  }

  /** Idempotent; the canvas is shrunk at once so that its memory returns. */
  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.options.release?.();
    if (this.canvas) this.canvas.width = this.canvas.height = 1;
    this.canvas = null;
    this.ctx = null;
  }
}
