import { proofPageFiles, type Album, type AlbumVarsheenProof } from "@quilmora/domain";
import type { WatermarkSpec } from "../brand/studio-brand";
import type { Raster, SpreadRasterizer } from "../ports/export";
import type { FileData } from "../ports/file-data";
import { REVIEW_IMAGE_DPI, REVIEW_IMAGE_WIDTH } from "../review/review-file";
import type { StopSignal } from "../varsheen/varsheen-gateway";
import type { ProofOutput } from "./varsheen-proof-ports";

export interface SaveProofDeps {
  readonly rasterizer: SpreadRasterizer;
  /** A spread image as a JPEG file. */
  readonly encode: (raster: Raster) => Promise<FileData>;
}

export interface SaveProofOptions {
  /** The sub-folder's name, also the partner album's. */
  readonly name: string;
  readonly round: number;
  /** "Trang" in the interface's language. */
  readonly pageWord: string;
  /** The sub-folder's full path, or null when not known. */
  readonly path: string | null;
  readonly watermark?: WatermarkSpec | null;
  readonly signal: StopSignal;
  readonly onProgress?: (done: number, total: number) => void;
  readonly now: number;
}

export type SaveProofResult =
  | { readonly ok: true; readonly proof: AlbumVarsheenProof }
  | { readonly ok: false; readonly reason: "empty" | "cancelled" }
  | { readonly ok: false; readonly reason: "write_failed"; readonly page: number; readonly error: unknown };

/**
 * Renders one JPEG per spread into the sending's sub-folder (or ZIP). A failed or stopped save records nothing;
 * saving again overwrites what was written.
 */
export async function saveVarsheenProof(
  deps: SaveProofDeps,
  output: ProofOutput,
  album: Album,
  options: SaveProofOptions,
): Promise<SaveProofResult> {
  const total = album.spreads.length;
  if (total === 0) return { ok: false, reason: "empty" };
  const files = proofPageFiles(total, options.pageWord);
  for (let index = 0; index < total; index++) {
    if (options.signal.aborted) return { ok: false, reason: "cancelled" };
    const file = files[index]!;
    try {
      const raster = await deps.rasterizer.rasterize(album, index, {
        dpi: REVIEW_IMAGE_DPI,
        withBleed: false,
        part: "spread",
        colorSpace: "srgb",
        depth: 8,
        maxWidthPx: REVIEW_IMAGE_WIDTH,
        ...(options.watermark ? { watermark: options.watermark } : {}),
      });
      const data = await deps.encode(raster);
      if (options.signal.aborted) return { ok: false, reason: "cancelled" };
      if (output.kind === "folder") await output.folder.write(options.name, file, data);
      else await output.zip.add(`${options.name}/${file}`, data);
    } catch (error) {
      if (options.signal.aborted) return { ok: false, reason: "cancelled" };
      return { ok: false, reason: "write_failed", page: index, error };
    } finally {
      deps.rasterizer.discard?.();
    }
    options.onProgress?.(index + 1, total);
  }
  return {
    ok: true,
    proof: {
      round: options.round,
      name: options.name,
      path: output.kind === "folder" ? options.path : null,
      savedAt: options.now,
      pages: album.spreads.map((spread, i) => ({ spreadId: spread.id, file: files[i]! })),
    },
  };
}
