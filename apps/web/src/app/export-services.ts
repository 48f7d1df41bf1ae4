import type { ExportDeps, OutputFolder } from "@quilmora/application";
import type { LibraryUrls } from "@quilmora/renderer";
import { NativeOriginalsWarmup } from "../infrastructure/desktop/originals-warmup";
import { pickDesktopOutputFolder } from "../infrastructure/desktop/output-folder";
import { withNativeExport } from "../infrastructure/desktop/with-native-export";
import { createExportDeps, type ExportImages } from "../infrastructure/export/export-adapters";
import { pickOutputFolder } from "../infrastructure/export/folder-output";

/** The members of `Services` that the export adapters provide. */
export interface ExportServices {
  /** Inside the shell the shell encodes, assembles and reads originals ahead, unless safe mode is on. */
  readonly exportDeps: ExportDeps & { readonly textData: (text: string) => Blob };
  /** A new subfolder of a folder the user picks, inside the user's click; null when cancelled or unsupported. */
  readonly pickOutputFolder: (subName: string) => Promise<OutputFolder | null>;
}

export interface ExportWiring {
  readonly images: ExportImages;
  readonly urls: LibraryUrls;
  readonly desktop: boolean;
  readonly safe?: boolean;
}

export function createExportServices({ images, urls, desktop, safe = false }: ExportWiring): ExportServices {
  const page = createExportDeps(images, urls);
  const exportDeps =
    desktop && !safe
      ? { ...withNativeExport(page, { warmup: new NativeOriginalsWarmup() }), textData: page.textData }
      : page;
  return {
    exportDeps,
    pickOutputFolder: desktop ? (subName) => pickDesktopOutputFolder(subName) : (subName) => pickOutputFolder(subName),
  };
}
