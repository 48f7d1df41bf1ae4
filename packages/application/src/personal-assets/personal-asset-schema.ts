import { z } from "zod";
import type { FileData } from "../ports/file-data";

export const PERSONAL_ASSET_ID = /^[a-f0-9]{64}$/;

/** A stored file's record; a row that fails it is skipped and counts as missing. */
export const personalAssetSchema = z.object({
  id: z.string().regex(PERSONAL_ASSET_ID),
  name: z.string().max(200),
  kind: z.enum(["raster", "svg"]),
  width: z.number().positive().max(1_000_000),
  height: z.number().positive().max(1_000_000),
  mime: z.enum(["image/jpeg", "image/png", "image/svg+xml"]),
  bytes: z.int().min(0),
  createdAt: z.number().finite(),
  hidden: z.boolean().optional(),
});

export type PersonalAsset = z.output<typeof personalAssetSchema>;

export type AssetFileRole = "file" | "preview" | "thumb";

export interface PreparedAsset {
  readonly asset: PersonalAsset;
  /** The stored file, used for print. */
  readonly file: FileData;
  /** Long side at most 1600 px, for the screen. */
  readonly preview: FileData;
  /** Long side at most 320 px, for the grid. */
  readonly thumb: FileData;
  /** "animation" when an animated file was reduced to its first frame. */
  readonly notes?: readonly string[];
}
