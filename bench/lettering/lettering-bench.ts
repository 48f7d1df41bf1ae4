// Prints phrases per second for the lettering step (fontkit setting, placement and the SVG paths of all 1,707
// pieces) and for hb-view (HarfBuzz shaping and cairo's SVG output) setting the same text, and their ratio (ours /
// peer; above 1 means we are faster). Each line is cut into the same per-subset runs the generator sets; hb-view
// gets one text file per font file (the WOFF files unpacked to plain sfnt, which it needs) and runs once per file.
// Each figure is the best of a few runs on one thread; hb-view's includes its process starts, one per font file.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { inflateSync } from "node:zlib";
import { BUILT_IN_SPECS, plannedPieces } from "../../packages/library/generator/lettering/catalogue";
import { composePiece, type Composition, type LineSpec } from "../../packages/library/generator/lettering/compose";
import { drawingFont } from "../../packages/library/generator/lettering/drawing-fonts";
import { bestSeconds } from "../support/timing";

const RUNS = 3;

/** A WOFF 1.0 file as the plain sfnt it wraps. */
function woffToSfnt(woff: Buffer): Buffer {
  if (woff.toString("latin1", 0, 4) !== "wOFF") throw new Error("not a WOFF file");
  const flavor = woff.readUInt32BE(4);
  const count = woff.readUInt16BE(12);
  const tables = Array.from({ length: count }, (_, i) => {
    const at = 44 + 20 * i;
    const offset = woff.readUInt32BE(at + 4);
    const compLength = woff.readUInt32BE(at + 8);
    const origLength = woff.readUInt32BE(at + 12);
    const raw = woff.subarray(offset, offset + compLength);
    return {
      tag: woff.subarray(at, at + 4),
      checksum: woff.readUInt32BE(at + 16),
      data: compLength < origLength ? inflateSync(raw) : raw,
    };
  });
  const entrySelector = Math.floor(Math.log2(count));
  const searchRange = 2 ** entrySelector * 16;
  const head = Buffer.alloc(12 + 16 * count);
  head.writeUInt32BE(flavor, 0);
  head.writeUInt16BE(count, 4);
  head.writeUInt16BE(searchRange, 6);
  head.writeUInt16BE(entrySelector, 8);
  head.writeUInt16BE(count * 16 - searchRange, 10);
  const bodies: Buffer[] = [];
  let offset = head.length;
  tables.forEach((table, i) => {
    table.tag.copy(head, 12 + 16 * i);
    head.writeUInt32BE(table.checksum, 16 + 16 * i);
    head.writeUInt32BE(offset, 20 + 16 * i);
    head.writeUInt32BE(table.data.length, 24 + 16 * i);
    const padded = Buffer.alloc((table.data.length + 3) & ~3);
    table.data.copy(padded);
    bodies.push(padded);
    offset += padded.length;
  });
  return Buffer.concat([head, ...bodies]);
}

function linesOf(composition: Composition): LineSpec[] {
  switch (composition.rule) {
    case "single":
      return [composition.line];
    case "scriptCaps":
      return [composition.script, composition.caps];
    case "stacked":
      return [...composition.lines];
    case "vertical":
      return [composition.vertical, ...composition.lines];
  }
}

const specs = [...BUILT_IN_SPECS.map((b) => b.spec), ...plannedPieces().map((p) => p.spec)];
const lines = specs.flatMap((spec) => linesOf(spec.composition));

// Ours: fonts are loaded by the warm-up pass, as they are once per generator run.
specs.forEach(composePiece);
const oursSeconds = bestSeconds(RUNS, () => specs.forEach(composePiece));

const dir = mkdtempSync(join(tmpdir(), "lettering-bench-"));
try {
  const runsByFile = new Map<string, string[]>();
  for (const line of lines) {
    for (const run of drawingFont(line.key).runs(line.text.normalize("NFC"))) {
      const list = runsByFile.get(run.file) ?? [];
      list.push(run.text.trim() || run.text);
      runsByFile.set(run.file, list);
    }
  }
  const jobs = [...runsByFile].map(([file, texts], i) => {
    const font = join(dir, `${i}-${basename(file, ".woff")}.ttf`);
    writeFileSync(font, woffToSfnt(readFileSync(file)));
    const text = join(dir, `${i}.txt`);
    writeFileSync(text, `${texts.join("\n")}\n`);
    return [`--font-file=${font}`, `--text-file=${text}`, "--font-size=100", "--output-format=svg"];
  });
  const out = join(dir, "out.svg");
  const peerSeconds = bestSeconds(RUNS, () => {
    for (const args of jobs) {
      const result = spawnSync("hb-view", [...args, `--output-file=${out}`], { stdio: ["ignore", "ignore", "pipe"] });
      if (result.status !== 0) throw new Error(`hb-view failed: ${result.stderr.toString()}`);
    }
  });
  const ours = specs.length / oursSeconds;
  const peer = specs.length / peerSeconds;
  console.log(
    `lettering, ${specs.length} phrases (${lines.length} lines)`.padEnd(42) +
      ` ours ${ours.toFixed(0).padStart(6)} phrases/s   hb-view ${peer.toFixed(0).padStart(6)} phrases/s` +
      `   ratio ${(ours / peer).toFixed(2)}   (hb-view: ${jobs.length} font files, one run each)`,
  );
} finally {
  rmSync(dir, { recursive: true, force: true });
}
