import { exportBaseName, type Album, type SheetPart } from "@quilmora/domain";
import type { WatermarkSpec } from "../brand/studio-brand";
import type { CancelToken, ExportDeps } from "../ports/export";
import { abortQuietly, discardQuietly } from "./export-cleanup";
import { ExportCancelled, type ExportProgress, type SocialExportOptions } from "./export-options";

const SOCIAL_DPI = 150;
const SOCIAL_JPEG_QUALITY = 0.85;

/**
 * Small JPEG images of every spread (or page) in one ZIP, for social networks; returns the saved file's name.
 * They are sRGB, which phones and browsers show best. The studio's mark, when given, goes on every image: one per
 * page in page mode.
 */
export async function exportForSocial(
  album: Album,
  options: SocialExportOptions,
  deps: ExportDeps,
  onProgress: (progress: ExportProgress) => void,
  cancel: CancelToken,
  watermark?: WatermarkSpec | null,
): Promise<string> {
  const parts: readonly SheetPart[] = options.mode === "page" ? ["left", "right"] : ["spread"];
  const total = album.spreads.length * parts.length;
  const zip = deps.zip();
  const base = exportBaseName(album.name);
  let done = 0;
  onProgress({ done, total });
  try {
    for (let index = 0; index < album.spreads.length; index++) {
      for (const part of parts) {
        if (cancel.cancelled) throw new ExportCancelled();
        const raster = await deps.rasterizer.rasterize(album, index, {
          dpi: SOCIAL_DPI,
          withBleed: false,
          part,
          colorSpace: "srgb",
          depth: 8,
          maxWidthPx: options.widthPx,
          cancel,
          ...(watermark ? { watermark } : {}),
        });
        const image = await deps.encoder.encode(
          raster,
          { kind: "jpeg", quality: SOCIAL_JPEG_QUALITY },
          "srgb",
          SOCIAL_DPI,
        );
        try {
          await zip.add(`${base}_${String(done + 1).padStart(2, "0")}.jpg`, image.data);
        } catch (error) {
          await discardQuietly(deps, image);
          throw error;
        }
        onProgress({ done: ++done, total });
      }
    }
    const name = `${base}_mang-xa-hoi.zip`;
    await deps.saver.save(name, await zip.finish(), "application/zip");
    return name;
  } catch (error) {
    await abortQuietly(zip);
    throw error;
  }
}
