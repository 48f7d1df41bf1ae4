import {
  exportForPrint,
  type AppWindow,
  type ExportData,
  type ExportDeps,
  type FileSaver,
  type NamedFileData,
  type PrintFileExport,
} from "@quilmora/application";
import { isNativeFile } from "../desktop/native-export";
import { nativeFileToBlob } from "../desktop/with-native-export";

export interface PrintFileExportDeps {
  readonly exportDeps: ExportDeps;
  readonly appWindow: Pick<AppWindow, "setExporting">;
  /** A file the shell still holds, read back into the page (and released there). */
  readonly readBack?: (data: ExportData) => Promise<Blob>;
}

const readBackShellFile = async (data: ExportData): Promise<Blob> =>
  isNativeFile(data) ? nativeFileToBlob(data) : data;

/**
 * The print export of the export page, but whatever it would save is kept in memory as named files for the
 * upload: the same options give the very same bytes. The window counts as exporting for the whole run, so the
 * shell guards closing, and is always released, also on failure or cancel.
 */
export function createPrintFileExport({
  exportDeps,
  appWindow,
  readBack = readBackShellFile,
}: PrintFileExportDeps): PrintFileExport {
  return async (album, options, onProgress, cancel) => {
    const kept: NamedFileData[] = [];
    const saver: FileSaver = {
      async save(name, data, mimeType) {
        const blob = await readBack(data);
        kept.push(new File([blob], name, { type: mimeType }));
      },
    };
    appWindow.setExporting(true);
    try {
      await exportForPrint(album, options, { ...exportDeps, saver }, onProgress, cancel);
    } finally {
      appWindow.setExporting(false);
    }
    return kept;
  };
}
