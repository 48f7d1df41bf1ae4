// EXIF and colour recognition on files made by cjpeg, exiftool and ImageMagick, checked against `exiftool -n`.
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildIccProfile } from "@quilmora/color";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { colorReadyBlob, detectPhotoColor, withAdobeProfile } from "./color-pipeline";
import { EMPTY_EXIF, readExif, readExifBytes } from "./exif";

let dir = "";
const path = (name: string) => join(dir, name);

/** A small gradient as a binary PPM (or PGM). */
function netpbm(width: number, height: number, grey = false): Uint8Array {
  const head = new TextEncoder().encode(`${grey ? "P5" : "P6"}\n${width} ${height}\n255\n`);
  const channels = grey ? 1 : 3;
  const body = new Uint8Array(width * height * channels);
  for (let i = 0; i < body.length; i++) body[i] = (i * 37) % 256;
  return new Uint8Array([...head, ...body]);
}

async function exiftool(...args: string[]) {
  await runTool("exiftool", ["-q", "-overwrite_original", ...args]);
}

interface ExiftoolFacts {
  Orientation?: number;
  DateTimeOriginal?: string;
  ModifyDate?: string;
  ColorSpace?: number;
  InteropIndex?: string;
}

async function facts(file: string): Promise<ExiftoolFacts> {
  const { stdout } = await runTool("exiftool", ["-n", "-j", "-EXIF:all", file]);
  return (JSON.parse(stdout.toString()) as ExiftoolFacts[])[0]!;
}

const localTime = (stamp: string) => {
  const [y, mo, d, h, mi, s] = stamp.split(/[: ]/).map(Number) as number[];
  return new Date(y!, mo! - 1, d, h, mi, s).getTime();
};

/** SOI, then the segments, then the rest of the file after its SOI. */
function withSegmentsFirst(file: Uint8Array, segments: Uint8Array[]): Uint8Array {
  const total = segments.reduce((sum, s) => sum + s.length, 0);
  const out = new Uint8Array(file.length + total);
  out.set(file.subarray(0, 2));
  let at = 2;
  for (const s of segments) {
    out.set(s, at);
    at += s.length;
  }
  out.set(file.subarray(2), at);
  return out;
}

const comment = (bytes: number) => {
  const s = new Uint8Array(bytes + 4);
  s.set([0xff, 0xfe, (bytes + 2) >> 8, (bytes + 2) & 0xff]);
  s.fill(0x41, 4);
  return s;
};

const blobOf = async (name: string) => new Blob([await readFile(path(name))]);

beforeAll(async () => {
  dir = await mkdtemp(join(tmpdir(), "quilmora-exif-"));
  await writeFile(path("base.ppm"), netpbm(32, 16));
  await writeFile(path("base.pgm"), netpbm(32, 16, true));
  await runTool("cjpeg", ["-quality", "90", "-outfile", path("base.jpg"), path("base.ppm")]);
  await runTool("cjpeg", ["-grayscale", "-outfile", path("grey.jpg"), path("base.pgm")]);
  const base = await readFile(path("base.jpg"));
  for (let o = 1; o <= 8; o++) {
    await writeFile(path(`orientation-${o}.jpg`), base);
    await exiftool("-n", `-Orientation=${o}`, path(`orientation-${o}.jpg`));
  }
  await writeFile(path("both-times.jpg"), base);
  await exiftool("-DateTimeOriginal=2023:05:01 10:20:30", "-ModifyDate=2020:01:02 03:04:05", path("both-times.jpg"));
  await writeFile(path("modify-only.jpg"), base);
  await exiftool("-ModifyDate=2020:01:02 03:04:05", "-Orientation#=3", path("modify-only.jpg"));
  await writeFile(path("unset-clock.jpg"), base);
  await exiftool("-DateTimeOriginal#=0000:00:00 00:00:00", path("unset-clock.jpg"));
  await writeFile(path("_DSC0001.jpg"), base);
  await exiftool("-ColorSpace#=65535", "-Orientation#=6", path("_DSC0001.jpg"));
  await writeFile(path("DSC0002.jpg"), await readFile(path("_DSC0001.jpg")));
  await writeFile(path("r03.jpg"), base);
  await exiftool("-ColorSpace#=65535", "-InteropIndex=R03", path("r03.jpg"));
  await writeFile(path("adobe.icc"), buildIccProfile("adobe-rgb"));
  await writeFile(path("p3.icc"), buildIccProfile("display-p3"));
  await writeFile(path("tagged-adobe.jpg"), base);
  await exiftool("-ICC_Profile<=" + path("adobe.icc"), path("tagged-adobe.jpg"));
  await writeFile(path("tagged-p3.jpg"), base);
  await exiftool("-ICC_Profile<=" + path("p3.icc"), path("tagged-p3.jpg"));
  await runTool("convert", ["-size", "16x16", "xc:#336699", "-colorspace", "CMYK", path("cmyk.jpg")]);
  await exiftool("-ICC_Profile<=" + path("adobe.icc"), path("cmyk.jpg"));
  // APP1 beyond the first 128 KB: three large comments come first.
  const far = withSegmentsFirst(await readFile(path("_DSC0001.jpg")), [
    comment(60_000),
    comment(60_000),
    comment(60_000),
  ]);
  await writeFile(path("_DSC-far.jpg"), far);
}, 60_000);

afterAll(async () => {
  if (dir) await rm(dir, { recursive: true, force: true });
});

describe("readExif", () => {
  const cases = [
    ...Array.from({ length: 8 }, (_, i) => `orientation-${i + 1}.jpg`),
    "both-times.jpg",
    "modify-only.jpg",
    "_DSC0001.jpg",
    "r03.jpg",
    "base.jpg",
  ];

  it.each(cases)("agrees with exiftool -n on %s", async (name) => {
    const expected = await facts(path(name));
    const info = await readExif(await blobOf(name));
    const stamp = expected.DateTimeOriginal ?? expected.ModifyDate;
    expect(info).toEqual({
      takenAt: stamp ? localTime(stamp) : null,
      orientation: expected.Orientation ?? 1,
      colorSpace: expected.ColorSpace ?? null,
      interopIndex: expected.InteropIndex ?? null,
    });
  });

  it("prefers DateTimeOriginal over DateTime", async () => {
    expect((await readExif(await blobOf("both-times.jpg"))).takenAt).toBe(new Date(2023, 4, 1, 10, 20, 30).getTime());
  });

  it("gives no time for a camera clock that was never set, rather than a date in 1899", async () => {
    expect((await facts(path("unset-clock.jpg"))).DateTimeOriginal).toBe("0000:00:00 00:00:00");
    expect((await readExif(await blobOf("unset-clock.jpg"))).takenAt).toBeNull();
  });

  it("reads nothing of an APP1 that lies beyond the first 128 KB", async () => {
    expect((await facts(path("_DSC-far.jpg"))).Orientation).toBe(6);
    expect(await readExif(await blobOf("_DSC-far.jpg"))).toEqual(EMPTY_EXIF);
  });

  it("counts an orientation stored as a LONG as 1", () => {
    // II, IFD0 at 8 with one entry: Orientation, LONG, count 1, value 6.
    const tiff = [0x49, 0x49, 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 4, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0];
    const app1 = [0xff, 0xe1, 0, tiff.length + 8, ...[0x45, 0x78, 0x69, 0x66, 0, 0], ...tiff];
    const file = Uint8Array.from([0xff, 0xd8, ...app1, 0xff, 0xd9]);
    expect(readExifBytes(file).orientation).toBe(1);
    file[app1.length + 2 - tiff.length + 12] = 3;
    expect(readExifBytes(file).orientation).toBe(6);
  });
});

describe("detectPhotoColor", () => {
  it.each([
    ["base.jpg", "srgb"],
    ["grey.jpg", "gray"],
    ["cmyk.jpg", "cmyk"],
    ["_DSC0001.jpg", "adobe-rgb"],
    ["DSC0002.jpg", "srgb"],
    ["r03.jpg", "adobe-rgb"],
    ["tagged-adobe.jpg", "adobe-rgb"],
    ["tagged-p3.jpg", "display-p3"],
  ])("recognises %s as %s", async (name, expected) => {
    expect(detectPhotoColor(await readFile(path(name)), `/photos/${name}`)).toBe(expected);
  });

  it("takes known colour tags from the caller", async () => {
    const untagged = await readFile(path("DSC0002.jpg"));
    expect(detectPhotoColor(untagged, "x.jpg", { colorSpace: 0xffff, interopIndex: "R03" })).toBe("adobe-rgb");
    expect(detectPhotoColor(new Uint8Array([0x89, 0x50, 0x4e, 0x47]))).toBeUndefined();
  });
});

describe("Adobe RGB profile splicing", () => {
  it("gives an untagged Adobe RGB photo a profile that djpeg decodes and exiftool names, leaving the source whole", async () => {
    for (const name of ["_DSC0001.jpg", "_DSC-far.jpg"]) {
      const original = await readFile(path(name));
      const file = new File([original], name, { type: "image/jpeg" });
      const ready = await colorReadyBlob(file);
      expect(ready).not.toBe(file);
      await writeFile(path(`spliced-${name}`), new Uint8Array(await ready.arrayBuffer()));
      const { stdout } = await runTool("djpeg", ["-pnm", path(`spliced-${name}`)]);
      expect(stdout.subarray(0, 12).toString()).toBe("P6\n32 16\n255");
      const described = await runTool("exiftool", ["-s3", "-ICC_Profile:ProfileDescription", path(`spliced-${name}`)]);
      expect(described.stdout.toString().trim()).toBe("Adobe RGB (1998) compatible (Quilmora)");
      expect(Buffer.compare(await readFile(path(name)), original)).toBe(0);
    }
  });

  it("returns other files unchanged", async () => {
    for (const name of ["base.jpg", "tagged-adobe.jpg", "DSC0002.jpg"]) {
      const file = new File([await readFile(path(name))], name);
      expect(await colorReadyBlob(file)).toBe(file);
    }
    const png = new Blob([Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])], { type: "image/png" });
    expect(await colorReadyBlob(png)).toBe(png);
    const head = await readFile(path("tagged-adobe.jpg"));
    const tagged = new Blob([head]);
    expect(withAdobeProfile(tagged, head)).toBe(tagged);
  });
});
