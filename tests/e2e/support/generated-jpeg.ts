import { execFile } from "node:child_process";
import { rm, writeFile } from "node:fs/promises";
import { promisify } from "node:util";

const run = promisify(execFile);

/** Writes a small JPEG through cjpeg, with `pixel(i)` giving the colour of the i-th pixel in reading order. */
export async function writeJpeg(
  file: string,
  width: number,
  height: number,
  pixel: (i: number) => readonly [number, number, number],
): Promise<void> {
  const pixels = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.set(pixel(i), i * 3);
  const ppm = `${file}.ppm`;
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  await run("cjpeg", ["-quality", "90", "-outfile", file, ppm]);
  await rm(ppm);
}

/** Pixel width and height from a JPEG's frame header. */
export function jpegSize(bytes: Buffer): { width: number; height: number } {
  for (let at = 2; at + 9 < bytes.length;) {
    const marker = bytes[at + 1]!;
    if (marker >= 0xc0 && marker <= 0xc2)
      return { height: bytes.readUInt16BE(at + 5), width: bytes.readUInt16BE(at + 7) };
    at += 2 + bytes.readUInt16BE(at + 2);
  }
  throw new Error("no frame header");
}
