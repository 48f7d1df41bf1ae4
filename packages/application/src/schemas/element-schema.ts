import { z } from "zod";
import { color, cropSchema, intIn, libraryId, num, numIn, text, textOf } from "./schema-values";

const elementBase = {
  id: textOf(1, 64),
  x: num(),
  y: num(),
  w: z.number().min(0),
  h: z.number().min(0),
  rotation: num(),
  opacity: numIn(0, 1),
  locked: z.boolean(),
  groupId: text(64).optional(),
};

export const tintSchema = z.discriminatedUnion("kind", [
  z.object({ kind: z.literal("solid"), color: color(), opacity: numIn(0, 1) }),
  z.object({ kind: z.literal("gradient"), from: color(), to: color(), angle: numIn(0, 360), opacity: numIn(0, 1) }),
]);

const photoElement = z.object({
  ...elementBase,
  type: z.literal("photo"),
  photoId: text(64).nullable(),
  slot: intIn(0, 64),
  crop: cropSchema,
  shape: z.enum(["rect", "arch", "circle", "diamond"]),
  blur: numIn(0, 20),
  grayscale: z.boolean(),
  brightness: numIn(0, 2),
  border: numIn(0, 20),
  polaroid: z.boolean(),
  shadow: z.boolean(),
  flipX: z.boolean().optional(),
  rotate90: z.union([z.literal(0), z.literal(1), z.literal(2), z.literal(3)]).optional(),
  contrast: numIn(0.5, 1.5).optional(),
  saturation: numIn(0, 2).optional(),
  warmth: numIn(-1, 1).optional(),
});

const textElement = z.object({
  ...elementBase,
  type: z.literal("text"),
  text: text(2000),
  font: text(64),
  size: numIn(0.1, 60),
  color: color(),
  align: z.enum(["left", "center", "right", "justify"]),
  italic: z.boolean(),
  weight: intIn(100, 900),
  letterSpacing: numIn(-0.5, 2),
  lineHeight: numIn(0.5, 4),
  vertical: z.boolean(),
  caps: z.boolean().optional(),
  paraSpacing: numIn(0, 5).optional(),
  shadow: z.boolean().optional(),
  maskSlot: intIn(0, 64).nullable(),
  maskPhotoId: text(64).nullable(),
  maskCrop: cropSchema,
  maskGrayscale: z.boolean(),
  maskBrightness: numIn(0, 2),
  maskTint: tintSchema.nullable().optional(),
});

const typoElement = z.object({
  ...elementBase,
  type: z.literal("typo"),
  assetId: libraryId(),
  color: z.union([color(), z.literal("original")]),
  ratio: numIn(0.01, 20),
  shadow: z.boolean().optional(),
  glow: z.boolean().optional(),
  metal: z.enum(["gold", "silver", "rose"]).nullable().optional(),
});

const decorElement = z.object({
  ...elementBase,
  type: z.literal("decor"),
  assetId: libraryId(),
  shadow: z.boolean(),
});

const boxElement = z.object({
  ...elementBase,
  type: z.literal("box"),
  fill: color(),
  radius: z.union([z.number().min(0), z.literal("circle")]),
  shadow: z.boolean(),
  solidEdge: z.enum(["top", "bottom", "left", "right"]).optional(),
});

const designElement = z.object({
  ...elementBase,
  type: z.literal("design"),
  designId: libraryId(),
  fields: z.record(text(40), text(80)),
  color: color(),
  accent: color(),
  ratio: numIn(0.01, 20),
  shadow: z.boolean().optional(),
});

const assetElement = z.object({
  ...elementBase,
  type: z.literal("asset"),
  assetId: z.string().regex(/^[a-f0-9]{64}$/),
  name: text(200),
  ratio: numIn(0.01, 100),
  shadow: z.boolean(),
  flipX: z.boolean().optional(),
  flipY: z.boolean().optional(),
});

const qrElement = z.object({
  ...elementBase,
  type: z.literal("qr"),
  url: text(500).regex(/^https?:\/\//i),
  /** QR versions 1 to 40. */
  size: intIn(21, 177),
  modules: text(7900).regex(/^[0-9a-f]+$/),
  color: color(),
  bg: color().nullable(),
  ratio: numIn(0.5, 2),
});

/** One element of any of the eight kinds, chosen by `type`; an unknown kind fails. */
export const elementSchema = z.discriminatedUnion("type", [
  photoElement,
  textElement,
  typoElement,
  decorElement,
  boxElement,
  designElement,
  assetElement,
  qrElement,
]);
