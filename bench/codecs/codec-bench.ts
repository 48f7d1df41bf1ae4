// Prints, per benchmark, our figure, the peer's and their ratio (ours / peer; above 1 means we are faster). The
// two sides run alternately (ours, peer, ours, peer, ...) so that a change in the machine's load falls on both;
// each figure is the median of the runs, shown with the slowest and fastest. Both sides are single-threaded. The
// peers are whole processes that also read their input file (from the page cache) and write their output; ours
// encode from memory.
import { execFileSync } from "node:child_process";
import { mkdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { JPEG_EOI, jpegHeader } from "../../packages/codecs/src/jpeg-header";
import { encodeJpegRows } from "../../packages/codecs/src/jpeg-rows";
import { TiffWriter } from "../../packages/codecs/src/tiff-writer";
import { concatBytes } from "../../packages/codecs/src/testing/memory-source";
import { writePpm } from "../../packages/codecs/src/testing/ppm";
import { testImageRgb16, testImageRgb8 } from "../../packages/codecs/src/testing/test-image";
import { encodeTiffStrips } from "../../packages/codecs/src/testing/tiff-strips";

const WIDTH = 6000;
const HEIGHT = 4000;
const MEGAPIXELS = (WIDTH * HEIGHT) / 1e6;
const RUNS = 7;
/** Rows per band handed to the encoder, as the export's band raster does. */
const BAND_ROWS = 256;

const folder = process.argv[2] ?? "build/bench/codecs";
mkdirSync(folder, { recursive: true });

interface Rates {
  readonly median: number;
  readonly min: number;
  readonly max: number;
}

function seconds(run: () => void): number {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

function rates(times: readonly number[]): Rates {
  const sorted = times.map((t) => MEGAPIXELS / t).sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
  return { median, min: sorted[0]!, max: sorted[sorted.length - 1]! };
}

/** Runs both sides alternately, our side first. */
function compare(ours: () => void, peer: () => void): { ours: Rates; peer: Rates } {
  const oursTimes: number[] = [];
  const peerTimes: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    oursTimes.push(seconds(ours));
    peerTimes.push(seconds(peer));
  }
  return { ours: rates(oursTimes), peer: rates(peerTimes) };
}

function report(name: string, peerName: string, result: { ours: Rates; peer: Rates }, note: string): void {
  const figure = (r: Rates) => `${r.median.toFixed(1).padStart(6)} MP/s [${r.min.toFixed(1)}–${r.max.toFixed(1)}]`;
  console.log(
    `${name.padEnd(32)} ours ${figure(result.ours)}   ${peerName} ${figure(result.peer)}` +
      `   ratio ${(result.ours.median / result.peer.median).toFixed(2)}   (${note}; median of ${RUNS} [min–max])`,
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

const megabytes = (n: number) => `${(n / 1e6).toFixed(1)} MB`;
const rgb = testImageRgb8(WIDTH, HEIGHT, 24);

// JPEG: quality 95 %, 4:4:4, one restart interval per block row on both sides.
{
  const ppm = join(folder, "image.ppm");
  writeFileSync(ppm, writePpm(rgb, WIDTH, HEIGHT));
  const cjpegOut = join(folder, "cjpeg.jpg");
  let jpegBytes = 0;
  const result = compare(
    () => {
      const parts = [jpegHeader(WIDTH, HEIGHT, 0.95)];
      const totalMcuRows = Math.ceil(HEIGHT / 8);
      for (let top = 0; top < HEIGHT; top += BAND_ROWS) {
        const rows = Math.min(BAND_ROWS, HEIGHT - top);
        const band = rgb.subarray(top * WIDTH * 3, (top + rows) * WIDTH * 3);
        parts.push(encodeJpegRows(band, WIDTH, rows, 0.95, top / 8, totalMcuRows));
      }
      parts.push(JPEG_EOI);
      jpegBytes = concatBytes(parts).length;
    },
    () => tool("cjpeg", ["-quality", "95", "-sample", "1x1", "-restart", "1", "-outfile", cjpegOut, ppm]),
  );
  report("jpeg q95 4:4:4 24 MP", "cjpeg", result, `${megabytes(jpegBytes)} vs ${megabytes(statSync(cjpegOut).size)}`);
}

// TIFF: RGB, horizontal predictor and LZW, strips of about 1 MiB; tiffcp compresses an uncompressed file of the
// same samples.
function tiffCase(bits: 8 | 16, samples: Uint8Array | Uint16Array): void {
  const source = join(folder, `image-${bits}.tif`);
  {
    const writer = new TiffWriter({ width: WIDTH, height: HEIGHT, bitsPerSample: bits, compression: "none", dpi: 300 });
    const strips = encodeTiffStrips(samples, WIDTH, HEIGHT, writer.rowsPerStrip, false);
    strips.forEach((strip) => writer.addStrip(strip.length));
    const { head, tail } = writer.finish();
    writeFileSync(source, concatBytes([head, ...strips, tail]));
  }
  const tiffcpOut = join(folder, `tiffcp-${bits}.tif`);
  let tiffBytes = 0;
  const result = compare(
    () => {
      // Strip by strip, as the export's encoders work: each strip is handed on, not kept.
      const writer = new TiffWriter({
        width: WIDTH,
        height: HEIGHT,
        bitsPerSample: bits,
        compression: "lzw",
        dpi: 300,
      });
      const rowsPerStrip = writer.rowsPerStrip;
      let stripBytes = 0;
      for (let top = 0; top < HEIGHT; top += rowsPerStrip) {
        const rows = Math.min(rowsPerStrip, HEIGHT - top);
        const band = samples.subarray(top * WIDTH * 3, (top + rows) * WIDTH * 3);
        const [strip] = encodeTiffStrips(band, WIDTH, rows, rowsPerStrip, true);
        writer.addStrip(strip!.length);
        stripBytes += strip!.length;
      }
      const { head, tail } = writer.finish();
      tiffBytes = head.length + stripBytes + tail.length;
    },
    () => tool("tiffcp", ["-c", "lzw:2", source, tiffcpOut]),
  );
  report(
    `tiff ${bits}-bit lzw+predictor 24 MP`,
    "tiffcp",
    result,
    `${megabytes(tiffBytes)} vs ${megabytes(statSync(tiffcpOut).size)}`,
  );
}

tiffCase(8, rgb);
tiffCase(16, testImageRgb16(WIDTH, HEIGHT, 24));
