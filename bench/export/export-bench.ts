// The shell's export writer called directly (apps/desktop/bench/export_probe.cpp) on the codecs bench's 24 MP
// image, beside the tools a user would pick instead: band JPEG against cjpeg with the same quality, 4:4:4 and one
// restart interval per block row; band TIFF (LZW with the predictor, 8 and 16 bits) against tiffcp; colour mapping
// (sRGB to Adobe RGB, 8 bits) against lcms2's tificc. The sides run alternately (ours, peer, ours, ...) so that a
// change in the machine's load falls on both; each figure is the median of the runs, with the fastest and slowest.
// Ratios are ours over the peer's in megapixels a second: above 1 means we are faster. The peers are single-threaded
// processes that also read their input (from the page cache) and write their output; ours work from memory.
import { execFileSync, spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface, type Interface } from "node:readline";
import { colorTableBody, rgbExtractorTables } from "../../packages/color/src";
import { TiffWriter } from "../../packages/codecs/src/tiff-writer";
import { concatBytes } from "../../packages/codecs/src/testing/memory-source";
import { writePpm } from "../../packages/codecs/src/testing/ppm";
import { testImageRgb16, testImageRgb8 } from "../../packages/codecs/src/testing/test-image";
import { encodeTiffStrips } from "../../packages/codecs/src/testing/tiff-strips";

const WIDTH = 6000;
const HEIGHT = 4000;
const MEGAPIXELS = (WIDTH * HEIGHT) / 1e6;
const RUNS = Number(process.env.BENCH_EXPORT_RUNS ?? 7);
const GOLDEN_ICC = "packages/codecs/fixtures/golden/icc";

const buildDir = process.argv[2] ?? "build/bench";
const folder = join(buildDir, "export");
mkdirSync(folder, { recursive: true });

interface Rates {
  readonly median: number;
  readonly min: number;
  readonly max: number;
}

function rates(times: readonly number[]): Rates {
  const sorted = times.map((t) => MEGAPIXELS / t).sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
  return { median, min: sorted[0]!, max: sorted[sorted.length - 1]! };
}

function seconds(run: () => void): number {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

function tool(command: string, args: string[]): void {
  try {
    execFileSync(command, args, { stdio: ["ignore", "ignore", "pipe"] });
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "ENOENT") {
      throw new Error(`${command} is not installed; run ./scripts/install-deps`, { cause: error });
    }
    throw error;
  }
}

/** A probe process with a compute pool of `threads` workers; each request answers with its own timing. */
class Probe {
  private readonly child: ChildProcessWithoutNullStreams;
  private readonly lines: Interface;
  private readonly waiting: ((line: string) => void)[] = [];

  constructor(threads: number, inputs: readonly string[]) {
    this.child = spawn(join(buildDir, "export_probe"), [String(threads), String(WIDTH), String(HEIGHT), ...inputs]);
    this.child.stderr.pipe(process.stderr);
    this.lines = createInterface({ input: this.child.stdout });
    this.lines.on("line", (line) => this.waiting.shift()?.(line));
  }

  async run(command: string): Promise<number> {
    const answer = new Promise<string>((resolve) => this.waiting.push(resolve));
    this.child.stdin.write(`${command}\n`);
    return Number((await answer).split(" ")[0]);
  }

  close(): void {
    this.child.stdin.end();
  }
}

async function compare(ours: () => Promise<number>, peer: () => void): Promise<{ ours: Rates; peer: Rates }> {
  const oursTimes: number[] = [];
  const peerTimes: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    oursTimes.push(await ours());
    peerTimes.push(seconds(peer));
  }
  return { ours: rates(oursTimes), peer: rates(peerTimes) };
}

function report(name: string, peerName: string, result: { ours: Rates; peer: Rates }, goal: string): void {
  const figure = (r: Rates) => `${r.median.toFixed(1).padStart(6)} MP/s [${r.min.toFixed(1)}–${r.max.toFixed(1)}]`;
  console.log(
    `${name.padEnd(34)} ours ${figure(result.ours)}   ${peerName} ${figure(result.peer)}` +
      `   ratio ${(result.ours.median / result.peer.median).toFixed(2)}   (${goal}; median of ${RUNS} [min–max])`,
  );
}

function uncompressedTiff(bits: 8 | 16, samples: Uint8Array | Uint16Array): string {
  const file = join(folder, `image-${bits}.tif`);
  const writer = new TiffWriter({ width: WIDTH, height: HEIGHT, bitsPerSample: bits, compression: "none", dpi: 300 });
  const strips = encodeTiffStrips(samples, WIDTH, HEIGHT, writer.rowsPerStrip, false);
  strips.forEach((strip) => writer.addStrip(strip.length));
  const { head, tail } = writer.finish();
  writeFileSync(file, concatBytes([head, ...strips, tail]));
  return file;
}

const rgb8 = testImageRgb8(WIDTH, HEIGHT, 24);
const rgb16 = testImageRgb16(WIDTH, HEIGHT, 24);
const ppm = join(folder, "image.ppm");
writeFileSync(ppm, writePpm(rgb8, WIDTH, HEIGHT));
const raw8 = join(folder, "image-8.rgb");
const raw16 = join(folder, "image-16.rgb");
const body = join(folder, "srgb-to-adobe-rgb.color");
writeFileSync(raw8, rgb8);
writeFileSync(raw16, new Uint8Array(rgb16.buffer, rgb16.byteOffset, rgb16.byteLength));
writeFileSync(body, colorTableBody(rgbExtractorTables("srgb", "adobe-rgb", 8), "u8"));
const tiff8 = uncompressedTiff(8, rgb8);
const tiff16 = uncompressedTiff(16, rgb16);

const inputs = [raw8, raw16, body];
const probes = { 1: new Probe(1, inputs), 4: new Probe(4, inputs) };
const cjpeg = () =>
  tool("cjpeg", ["-quality", "95", "-sample", "1x1", "-restart", "1", "-outfile", join(folder, "cjpeg.jpg"), ppm]);

try {
  for (const threads of [1, 4] as const) {
    const goal = threads === 1 ? "goal 0.8" : "goal 3";
    report(
      `jpeg q95 4:4:4 24 MP, ${threads} thread${threads > 1 ? "s" : ""}`,
      "cjpeg",
      await compare(() => probes[threads].run("jpeg"), cjpeg),
      goal,
    );
  }
  for (const [bits, source] of [
    [8, tiff8],
    [16, tiff16],
  ] as const) {
    for (const threads of [1, 4] as const) {
      const result = await compare(
        () => probes[threads].run(`tiff${bits}`),
        () => tool("tiffcp", ["-c", "lzw:2", source, join(folder, `tiffcp-${bits}.tif`)]),
      );
      const goal = bits === 8 && threads === 4 ? "goal 2" : "beside";
      report(`tiff ${bits}-bit lzw+predictor, ${threads} thread${threads > 1 ? "s" : ""}`, "tiffcp", result, goal);
    }
  }
  for (const threads of [1, 4] as const) {
    const result = await compare(
      () => probes[threads].run("map"),
      () =>
        tool("tificc", [
          `-i${join(GOLDEN_ICC, "srgb.icc")}`,
          `-o${join(GOLDEN_ICC, "adobe-rgb.icc")}`,
          "-t1",
          tiff8,
          join(folder, "tificc.tif"),
        ]),
    );
    report(`colour map sRGB→Adobe RGB, ${threads} thread${threads > 1 ? "s" : ""}`, "tificc", result, "beside");
  }
} finally {
  probes[1].close();
  probes[4].close();
}
