// Prints, per benchmark, our figure, the peer's and their ratio (ours / peer; above 1 means we are faster).
// Each side is timed as its best of a few runs, single-threaded on both sides. The peers are whole processes
// that also read their input file (from the page cache) and write their output; ours encode from memory.
import { execFileSync } from "node:child_process";
import { mkdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { JPEG_EOI, jpegHeader } from "../../packages/codecs/src/jpeg-header";
import { encodeJpegRows } from "../../packages/codecs/src/jpeg-rows";
import { TiffWriter } from "../../packages/codecs/src/tiff-writer";
import { concatBytes } from "../../packages/codecs/src/testing/memory-source";
import { writePpm } from "../../packages/codecs/src/testing/ppm";
import { testImageRgb8 } from "../../packages/codecs/src/testing/test-image";
import { encodeTiffStrips } from "../../packages/codecs/src/testing/tiff-strips";

const WIDTH = 6000;
const HEIGHT = 4000;
const MEGAPIXELS = (WIDTH * HEIGHT) / 1e6;
const RUNS = 3;
/** Rows per band handed to the encoder, as the export's band raster does. */
const BAND_ROWS = 256;

const folder = process.argv[2] ?? "build/bench/codecs";
mkdirSync(folder, { recursive: true });

function best(run: () => void): number {
  let fastest = Infinity;
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    run();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return fastest;
}

function report(name: string, ours: number, peerName: string, peer: number, note: string): void {
  const oursRate = MEGAPIXELS / ours;
  const peerRate = MEGAPIXELS / peer;
  console.log(
    `${name.padEnd(26)} ours ${oursRate.toFixed(1).padStart(6)} MP/s   ${peerName} ${peerRate.toFixed(1).padStart(6)} MP/s` +
      `   ratio ${(oursRate / peerRate).toFixed(2)}   (${note})`,
  );
}

function tool(command: string, args: string[]): void {
  try {
    execFileSync(command, args, { stdio: ["ignore", "ignore", "pipe"] });
  } catch (error) {
    const code = (error as NodeJS.ErrnoException).code;
    if (code === "ENOENT") throw new Error(`${command} is not installed; run ./scripts/install-deps`, { cause: error });
    throw error;
  }
}

const rgb = testImageRgb8(WIDTH, HEIGHT, 24);

// JPEG: quality 95 %, 4:4:4, one restart interval per block row on both sides.
let jpegBytes = 0;
const oursJpeg = best(() => {
  const parts = [jpegHeader(WIDTH, HEIGHT, 0.95)];
  const totalMcuRows = Math.ceil(HEIGHT / 8);
  for (let top = 0; top < HEIGHT; top += BAND_ROWS) {
    const rows = Math.min(BAND_ROWS, HEIGHT - top);
    parts.push(
      encodeJpegRows(rgb.subarray(top * WIDTH * 3, (top + rows) * WIDTH * 3), WIDTH, rows, 0.95, top / 8, totalMcuRows),
    );
  }
  parts.push(JPEG_EOI);
  jpegBytes = concatBytes(parts).length;
});
const ppm = join(folder, "image.ppm");
writeFileSync(ppm, writePpm(rgb, WIDTH, HEIGHT));
const cjpegOut = join(folder, "cjpeg.jpg");
const peerJpeg = best(() =>
  tool("cjpeg", ["-quality", "95", "-sample", "1x1", "-restart", "1", "-outfile", cjpegOut, ppm]),
);
const megabytes = (n: number) => `${(n / 1e6).toFixed(1)} MB`;
report(
  "jpeg q95 4:4:4 24 MP",
  oursJpeg,
  "cjpeg",
  peerJpeg,
  `${megabytes(jpegBytes)} vs ${megabytes(statSync(cjpegOut).size)}`,
);

// TIFF: 8-bit RGB, horizontal predictor and LZW, strips of about 1 MiB.
const source = join(folder, "image.tif");
{
  const writer = new TiffWriter({ width: WIDTH, height: HEIGHT, bitsPerSample: 8, compression: "none", dpi: 300 });
  const strips = encodeTiffStrips(rgb, WIDTH, HEIGHT, writer.rowsPerStrip, false);
  strips.forEach((strip) => writer.addStrip(strip.length));
  const { head, tail } = writer.finish();
  writeFileSync(source, concatBytes([head, ...strips, tail]));
}
let tiffBytes = 0;
const oursTiff = best(() => {
  const writer = new TiffWriter({ width: WIDTH, height: HEIGHT, bitsPerSample: 8, compression: "lzw", dpi: 300 });
  const strips = encodeTiffStrips(rgb, WIDTH, HEIGHT, writer.rowsPerStrip, true);
  strips.forEach((strip) => writer.addStrip(strip.length));
  const { head, tail } = writer.finish();
  tiffBytes = head.length + strips.reduce((n, s) => n + s.length, 0) + tail.length;
});
const tiffcpOut = join(folder, "tiffcp.tif");
const peerTiff = best(() => tool("tiffcp", ["-c", "lzw:2", source, tiffcpOut]));
report(
  "tiff lzw+predictor 24 MP",
  oursTiff,
  "tiffcp",
  peerTiff,
  `${megabytes(tiffBytes)} vs ${megabytes(statSync(tiffcpOut).size)}`,
);
