// Messages between the page and the PSD worker. A failure carries its catalogue code when it has one, so the
// page sees the same AppError the worker saw.
import { AppError, ERROR_CODES, type ErrorCode } from "@quilmora/application";
import type { PsdDocument } from "@quilmora/domain";
import { z } from "zod";

export type PsdRequest =
  | { readonly job: number; readonly op: "open"; readonly file: Blob; readonly name: string }
  | { readonly job: number; readonly op: "png"; readonly source: number; readonly ref: number }
  | { readonly job: number; readonly op: "close"; readonly source: number };

export const psdRequestSchema = z.discriminatedUnion("op", [
  z.object({ job: z.number(), op: z.literal("open"), file: z.instanceof(Blob), name: z.string() }),
  z.object({ job: z.number(), op: z.literal("png"), source: z.number(), ref: z.int().min(0) }),
  z.object({ job: z.number(), op: z.literal("close"), source: z.number() }),
]);

export interface PsdFailure {
  readonly code?: string;
  readonly name: string;
  readonly message: string;
}

export type PsdReply =
  | { readonly job: number; readonly ok: true; readonly value: unknown }
  | { readonly job: number; readonly ok: false; readonly error: PsdFailure };

export interface OpenedReply {
  readonly source: number;
  readonly doc: PsdDocument;
}

export function failureOf(error: unknown): PsdFailure {
  if (error instanceof AppError) return { code: error.code, name: error.name, message: error.detail };
  if (error instanceof Error) return { name: error.name, message: error.message };
  return { name: "Error", message: String(error) };
}

const isCode = (code: string | undefined): code is ErrorCode =>
  code !== undefined && (ERROR_CODES as readonly string[]).includes(code);

/** The worker's failure as the page's error: an AppError again, or an error of the same kind and message. */
export function errorOf(failure: PsdFailure): Error {
  if (isCode(failure.code)) return new AppError(failure.code, failure.message);
  if (failure.name === "RangeError") return new RangeError(failure.message);
  const error = new Error(failure.message);
  error.name = failure.name;
  return error;
}

const pixelStatsSchema = z.object({
  opaque: z.number(),
  clear: z.number(),
  flat: z.string().nullable(),
  detail: z.number(),
  sharpness: z.number(),
});

const textSchema = z.object({
  value: z.string(),
  font: z.string(),
  sizePx: z.number(),
  color: z.string(),
  align: z.enum(["left", "center", "right", "justify"]),
  caps: z.boolean(),
  fauxItalic: z.boolean(),
  fauxBold: z.boolean(),
  tracking: z.number(),
  leadingPx: z.number().optional(),
  rotation: z.number(),
  point: z.boolean(),
});

const layerSchema = z.object({
  ref: z.int().min(0),
  name: z.string(),
  left: z.number(),
  top: z.number(),
  width: z.number(),
  height: z.number(),
  opacity: z.number(),
  hidden: z.boolean(),
  clipping: z.boolean(),
  content: z.enum(["text", "fill", "pixels"]),
  smartObject: z.boolean(),
  text: textSchema.optional(),
  fill: z.string().optional(),
  blend: z.string().optional(),
  pixels: pixelStatsSchema.optional(),
});

export const openedReplySchema = z.object({
  source: z.number(),
  doc: z.object({ width: z.number(), height: z.number(), layers: z.array(layerSchema) }),
});

export const psdReplySchema = z.union([
  z.object({ job: z.number(), ok: z.literal(true), value: z.unknown() }),
  z.object({
    job: z.number(),
    ok: z.literal(false),
    error: z.object({ code: z.string().optional(), name: z.string(), message: z.string() }),
  }),
  z.object({ lost: z.literal(true), error: z.string().optional() }),
]);
