// PDF files checked by qpdf and poppler's pdfinfo.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { buildIccProfile } from "@quilmora/color";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { JPEG_EOI, jpegHeader } from "./jpeg-header";
import { encodeJpegRows } from "./jpeg-rows";
import { PdfWriter, type PdfPart } from "./pdf-writer";
import { pngSubFilter } from "./png-sub-filter";
import { concatBytes } from "./testing/memory-source";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { testImageRgb8 } from "./testing/test-image";

const MM = 72 / 25.4;

// The tools take seconds to start on a loaded machine, hence the generous limit.
describe("PDF files against qpdf and pdfinfo", { timeout: 60_000 }, () => {
  let dir = "";
  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), "quilmora-pdf-"));
  });
  afterAll(() => rm(dir, { recursive: true, force: true }));

  it("passes qpdf --check and shows the media, bleed and trim boxes", async () => {
    const width = 61;
    const height = 43;
    const rgb = testImageRgb8(width, height, 8);
    const jpeg = concatBytes([jpegHeader(width, height, 1), encodeJpegRows(rgb, width, height, 1, 0, 6), JPEG_EOI]);
    const flate = new Uint8Array(deflateSync(pngSubFilter(rgb, width, height)));
    // Image data is held outside the writer, as blobs or shell files are; the sink resolves it.
    const held = new Map([
      ["jpeg", jpeg],
      ["flate", flate],
    ]);
    const parts: PdfPart<string>[] = [];
    const writer = new PdfWriter<string>((part) => parts.push(part), {
      title: "Kỷ niệm (2026)",
      colorProfileName: "Adobe RGB (1998)",
      icc: buildIccProfile("adobe-rgb"),
      created: new Date(),
    });
    const sheet = { widthPt: 210 * MM, heightPt: 148 * MM, bleedPt: 3 * MM };
    writer.addImagePage({
      ...sheet,
      image: {
        width,
        height,
        bitsPerComponent: 8,
        encoding: { filter: "DCTDecode" },
        data: [{ external: "jpeg", length: jpeg.length }],
      },
    });
    writer.addImagePage({
      ...sheet,
      image: {
        width,
        height,
        bitsPerComponent: 8,
        encoding: { filter: "FlateDecode" },
        data: [{ external: "flate", length: flate.length }],
      },
      marks: { slugPt: 10 * MM, crop: true, lengthPt: 5 * MM, offsetPt: 1 * MM, foldXsPt: [102 * MM] },
    });
    writer.finish();
    const path = join(dir, "album.pdf");
    await writeFile(path, concatBytes(parts.map((p) => (p instanceof Uint8Array ? p : held.get(p.external)!))));

    const check = await runTool("qpdf", ["--check", path]);
    expect(check.stdout.toString()).toContain("No syntax or stream encoding errors found");
    const info = (await runTool("pdfinfo", ["-box", "-f", "1", "-l", "2", path])).stdout.toString();
    expect(info).toContain("Pages:           2");
    expect(info).toMatch(/Title:\s+Kỷ niệm \(2026\)/);
    const box = (page: number, name: string) => {
      const match = new RegExp(`Page\\s+${page} ${name}:\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)`).exec(info);
      expect(match, `${name} of page ${page}`).not.toBeNull();
      return match!.slice(1).map(Number);
    };
    const [w, h, b, s] = [210 * MM, 148 * MM, 3 * MM, 10 * MM];
    const expected: [number, string, number[]][] = [
      [1, "MediaBox", [0, 0, w, h]],
      [1, "BleedBox", [0, 0, w, h]],
      [1, "TrimBox", [b, b, w - b, h - b]],
      [2, "MediaBox", [0, 0, w + 2 * s, h + 2 * s]],
      [2, "BleedBox", [s, s, s + w, s + h]],
      [2, "TrimBox", [s + b, s + b, s + w - b, s + h - b]],
    ];
    for (const [page, name, values] of expected) {
      box(page, name).forEach((v, i) => expect(v, `${name} of page ${page}`).toBeCloseTo(values[i]!, 2));
    }
  });
});
