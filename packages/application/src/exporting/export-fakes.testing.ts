import type { Album, Spread } from "@quilmora/domain";
import { pane, photoEl, smallAlbum } from "../../../domain/src/testing/album-fixture";
import type { OutputFolder } from "../ports/folder-targets";
import type { CancelToken, EncodedImage, ExportData, ExportDeps, RasterizeOptions } from "../ports/export";
import type { ExportProgress } from "./export-options";

/** An album of `spreads` lay-flat spreads, each with one photo, under the given name. */
export function albumOf(spreads: number, name = "Đám cưới Hà & Nam!", binding: "flat" | "sheet" = "flat"): Album {
  const album = smallAlbum({ name });
  const list: Spread[] = Array.from({ length: spreads }, (_, i) => ({
    id: `s${i}`,
    panes: [pane(`f${i}`, "full", [photoEl(`e${i}`, i % 2 === 0 ? "p_1" : "p_2")])],
  }));
  return { ...album, spec: { ...album.spec, binding }, spreads: list };
}

export interface FakeExport {
  readonly deps: ExportDeps;
  /** Every call, in order, as a short line. */
  readonly log: string[];
  readonly progress: ExportProgress[];
  readonly onProgress: (progress: ExportProgress) => void;
  readonly cancel: CancelToken;
  readonly rasterOptions: RasterizeOptions[];
  /** What each PDF page was added with: sheet size, bleed and marks. */
  readonly pages: unknown[][];
  /** Makes the named step fail: "rasterize 2", "write 2", "add 2", "save", "finish", "warmup", "prefetch"... */
  readonly failing: Set<string>;
  /** Sets the cancel flag when this line is logged. */
  cancelAt?: string;
  folder(): OutputFolder;
}

/** Export ports that record what reaches them; encoded sheets are shell-style files named after their sheet. */
export function fakeExport(): FakeExport {
  const log: string[] = [];
  const progress: ExportProgress[] = [];
  const rasterOptions: RasterizeOptions[] = [];
  const pages: unknown[][] = [];
  const failing = new Set<string>();
  const cancel: CancelToken = { cancelled: false };
  let sheets = 0;
  const fake: FakeExport = {
    log,
    progress,
    rasterOptions,
    pages,
    failing,
    cancel,
    onProgress: (p) => progress.push(p),
    deps: {
      rasterizer: {
        async rasterize(_album, index, options) {
          note(`rasterize ${index} ${options.part}`);
          rasterOptions.push(options);
          fail(`rasterize ${index}`);
          return { index, part: options.part };
        },
        prefetch(_album, index, options) {
          note(`prefetch ${index} ${options.part}`);
          fail("prefetch");
        },
        discard() {
          note("discard rasterizer");
          fail("discard");
        },
      },
      encoder: {
        async encode(_raster, encoding, _space, _dpi, onFraction) {
          const sheet = ++sheets;
          note(`encode ${sheet}`);
          onFraction?.(0.5);
          onFraction?.(1);
          const data: ExportData = { nativeJob: `sheet-${sheet}`, bytes: 10 };
          return { width: 100, height: 50, encoding, data };
        },
        async discard(image: EncodedImage) {
          note(`discard ${(image.data as { nativeJob: string }).nativeJob}`);
        },
      },
      pdf: (space) => ({
        async addPage(image, sheetMm, bleedMm, marks) {
          pages.push([sheetMm, bleedMm, marks]);
          note(`page ${(image.data as { nativeJob: string }).nativeJob}`);
        },
        async finish() {
          note(`finish pdf ${space}`);
          fail("finish");
          return { nativeJob: "pdf", bytes: 99 };
        },
        async abort() {
          note("abort pdf");
        },
      }),
      zip: () => ({
        async add(name) {
          note(`add ${name}`);
          fail(`add ${name}`);
        },
        async finish() {
          note("finish zip");
          return new Blob(["zip"]);
        },
        async abort() {
          note("abort zip");
        },
      }),
      saver: {
        async save(name, _data, mime) {
          note(`save ${name} ${mime}`);
          fail("save");
        },
      },
      warmup: {
        start(ids) {
          note(`warmup ${ids.join(",")}`);
          fail("warmup");
        },
        stop() {
          note("stop warmup");
          fail("warmup");
        },
      },
    },
    folder: () => ({
      name: "Tải về/Album_ban-in",
      async write(name) {
        note(`write ${name}`);
        fail(`write ${name}`);
      },
    }),
  };

  function note(line: string): void {
    log.push(line);
    if (fake.cancelAt === line) cancel.cancelled = true;
  }

  function fail(step: string): void {
    if (failing.has(step)) throw new Error(`${step} failed`);
  }

  return fake;
}
