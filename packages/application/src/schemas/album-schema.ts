import { MAX_PANE_ELEMENTS, MAX_PHOTOS, MAX_SPREADS, PHOTO_COLORS, SCHEMA_VERSION } from "@quilmora/domain";
import type { Album } from "@quilmora/domain";
import { z } from "zod";
import { elementSchema } from "./element-schema";
import { color, hexColor, intIn, libraryId, num, numIn, text, textOf } from "./schema-values";

/**
 * The one complete field list of the album document with every limit, including the sub-records other parts
 * of the program own (cover, review, yearbook, partner link and proof, photo analysis). Records are closed:
 * unknown fields are dropped from the checked value.
 */

export const backgroundSchema = z.discriminatedUnion("type", [
  z.object({ type: z.literal("color"), color: color() }),
  z.object({
    type: z.literal("texture"),
    assetId: libraryId(),
    tint: z.object({ ground: hexColor(), ink: hexColor() }).optional(),
  }),
  z.object({
    type: z.literal("gradient"),
    from: color(),
    to: color(),
    angle: numIn(-360, 360),
    radial: z.boolean().optional(),
  }),
]);

const paneFields = {
  id: text(64),
  side: z.enum(["left", "right", "full"]),
  layoutId: text(64).nullable(),
  background: backgroundSchema,
  elements: z.array(elementSchema).max(MAX_PANE_ELEMENTS),
};

export const paneSchema = z.object(paneFields);

export const spreadSchema = z.object({ id: text(64), panes: z.array(paneSchema).min(1).max(2) });

export const photoAnalysisSchema = z.object({
  v: intIn(1, 999),
  hash: z.string().regex(/^[0-9a-f]{16}$/),
  sharp: z.number().min(0),
  faces: z
    .array(z.object({ x: numIn(0, 1), y: numIn(0, 1), w: numIn(0, 1), h: numIn(0, 1), s: numIn(0, 1) }))
    .max(32)
    .optional(),
  palette: z.array(hexColor()).max(8).optional(),
});

export const photoVarsheenSchema = z.object({
  photoId: textOf(1, 128),
  liked: z.boolean(),
  recommended: z.boolean(),
  comment: text(2000).optional(),
  unpicked: z.boolean().optional(),
});

export const photoSchema = z.object({
  id: text(64),
  width: z.int().positive(),
  height: z.int().positive(),
  takenAt: num(),
  name: text(260),
  color: z.enum(PHOTO_COLORS).optional(),
  favorite: z.boolean().optional(),
  analysis: photoAnalysisSchema.optional(),
  varsheen: photoVarsheenSchema.optional(),
});

export const albumReviewSchema = z.object({
  receivedAt: num(),
  from: text(120).optional(),
  message: text(4000).optional(),
  items: z
    .array(z.object({ spreadId: text(64), ok: z.boolean(), note: text(4000), done: z.boolean().optional() }))
    .max(400),
});

export const albumCoverSchema = z.object({
  kind: z.enum(["photo", "material", "acrylic"]),
  spread: z.object({
    id: text(64),
    panes: z.array(z.object({ ...paneFields, side: z.literal("full") })).length(1),
  }),
  spineMm: numIn(2, 150).optional(),
  leafThicknessMm: numIn(0.05, 5),
  wrapMm: numIn(0, 40),
  basis: z.object({
    pageWidthMm: numIn(50, 800),
    pageHeightMm: numIn(50, 800),
    spineMm: numIn(2, 150),
    wrapMm: numIn(0, 40),
  }),
  templateId: text(64).optional(),
  material: z.object({ type: z.enum(["leather", "linen", "velvet"]), color: hexColor() }).optional(),
  foil: z.enum(["gold", "silver", "rose", "copper", "black", "white", "blind"]).optional(),
});

export const yearbookSchema = z.object({
  members: z
    .array(
      z.object({
        id: text(120),
        name: textOf(1, 120),
        role: text(120).optional(),
        quote: text(300).optional(),
        photo: text(260).optional(),
      }),
    )
    .max(300),
  min: intIn(1, 20),
});

export const varsheenLinkSchema = z.object({
  albumId: textOf(1, 128),
  pick: z.enum(["liked", "all"]),
  source: z.enum(["google_drive", "tunnel", "other"]).optional(),
  linkedAt: num(),
  syncedAt: num(),
});

export const varsheenProofSchema = z.object({
  round: intIn(1, 999),
  name: textOf(1, 120),
  path: text(1024).nullable(),
  savedAt: num(),
  pages: z.array(z.object({ spreadId: text(64), file: textOf(1, 120) })).max(400),
  varsheenAlbumId: textOf(1, 128).optional(),
  checkedAt: num().optional(),
});

export const albumSchema = z.object({
  schemaVersion: z.literal(SCHEMA_VERSION),
  id: text(64),
  ownerId: text(64),
  name: textOf(1, 120),
  spec: z.object({
    pageWidthMm: numIn(50, 800),
    pageHeightMm: numIn(50, 800),
    binding: z.enum(["flat", "sheet"]),
    bleedMm: numIn(0, 20),
    safeMm: numIn(0, 50),
  }),
  photos: z.array(photoSchema).max(MAX_PHOTOS),
  spreads: z.array(spreadSchema).max(MAX_SPREADS),
  createdAt: num(),
  updatedAt: num(),
  review: albumReviewSchema.optional(),
  cover: albumCoverSchema.optional(),
  vars: z.record(textOf(1, 40), text(120)).optional(),
  yearbook: yearbookSchema.optional(),
  varsheen: varsheenLinkSchema.optional(),
  varsheenProof: varsheenProofSchema.optional(),
});

// A checked album must be an Album; a field the document gains must also be added here, or checking drops it.
type Assignable<T extends U, U> = T;
type _CheckedAlbumIsAlbum = Assignable<z.output<typeof albumSchema>, Album>;
