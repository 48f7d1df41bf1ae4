import { ExportCancelled, type ExportData, type ExportDeps, type PrintExportOptions } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { album } from "../../../../../packages/domain/src/testing/album-fixture";
import { createPrintFileExport } from "./print-file-export";

const PDF: PrintExportOptions = {
  format: { kind: "pdf", images: "jpeg" },
  dpi: 300,
  withBleed: true,
  colorSpace: "srgb",
};
const JPG: PrintExportOptions = { ...PDF, format: { kind: "jpg" } };

/** Export ports whose PDF and ZIP are fixed bytes, plus a download saver that must never be reached. */
function exportPorts(failAt?: number): { deps: ExportDeps; downloads: string[] } {
  const downloads: string[] = [];
  let sheets = 0;
  const bundle = (bytes: string, type: string) => ({
    add: async () => {},
    addPage: async () => {},
    finish: async (): Promise<ExportData> => new Blob([bytes], { type }),
  });
  const deps: ExportDeps = {
    rasterizer: {
      rasterize: async () => {
        if (++sheets === failAt) throw new Error("decode failed");
        return {};
      },
    },
    encoder: { encode: async (_raster, encoding) => ({ width: 1, height: 1, encoding, data: new Blob(["s"]) }) },
    pdf: () => bundle("%PDF-bytes", "application/pdf"),
    zip: () => bundle("PK-bytes", ""),
    saver: { save: async (name) => void downloads.push(name) },
  };
  return { deps, downloads };
}

function windowMarks() {
  const marks: boolean[] = [];
  return { marks, appWindow: { setExporting: (on: boolean) => void marks.push(on) } };
}

describe("createPrintFileExport", () => {
  it.each([
    ["a PDF", PDF, "Cuoi-Lan-Minh_ban-in.pdf", "application/pdf", "%PDF-bytes"],
    ["a ZIP of sheets", JPG, "Cuoi-Lan-Minh_ban-in-jpg.zip", "application/zip", "PK-bytes"],
  ])("keeps %s in memory instead of downloading it", async (_case, options, name, type, bytes) => {
    const { deps, downloads } = exportPorts();
    const { marks, appWindow } = windowMarks();
    const files = await createPrintFileExport({ exportDeps: deps, appWindow })(album(), options, () => {}, {
      cancelled: false,
    });
    expect(files.map((file) => [file.name, file.type])).toEqual([[name, type]]);
    expect(await files[0]!.text()).toBe(bytes);
    expect(downloads).toEqual([]);
    expect(marks).toEqual([true, false]);
  });

  it("reads a file the shell holds back into the page", async () => {
    const { deps } = exportPorts();
    const shellPdf = {
      ...deps,
      pdf: () => ({ addPage: async () => {}, finish: async () => ({ nativeJob: "j1", bytes: 3 }) }),
    };
    const readBack = async (data: ExportData) => new Blob([JSON.stringify(data)], { type: "application/pdf" });
    const files = await createPrintFileExport({ exportDeps: shellPdf, appWindow: windowMarks().appWindow, readBack })(
      album(),
      PDF,
      () => {},
      { cancelled: false },
    );
    expect(await files[0]!.text()).toBe('{"nativeJob":"j1","bytes":3}');
  });

  it.each([
    ["a failure", 2, false, Error],
    ["a cancel", undefined, true, ExportCancelled],
  ])("always unmarks the window after %s", async (_case, failAt, cancelled, thrown) => {
    const { deps } = exportPorts(failAt);
    const { marks, appWindow } = windowMarks();
    const run = createPrintFileExport({ exportDeps: deps, appWindow })(album(), PDF, () => {}, { cancelled });
    await expect(run).rejects.toBeInstanceOf(thrown);
    expect(marks).toEqual([true, false]);
  });
});
