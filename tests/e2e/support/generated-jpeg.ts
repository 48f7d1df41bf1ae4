import { execFile } from "node:child_process";
import { rm, writeFile } from "node:fs/promises";
import { promisify } from "node:util";

const run = promisify(execFile);

/**
 * Writes a JPEG through cjpeg, with `pixel(i, x, y)` giving the colour of the i-th pixel in reading order (called in
 * that order, so it may carry a seeded grain from one pixel to the next; each channel is taken modulo 256).
 */
export async function writeJpeg(
  file: string,
  width: number,
  height: number,
  pixel: (i: number, x: number, y: number) => readonly [number, number, number],
  quality = 90,
): Promise<void> {
  const pixels = Buffer.alloc(width * height * 3);
  for (let y = 0, i = 0; y < height; y++) for (let x = 0; x < width; x++, i++) pixels.set(pixel(i, x, y), i * 3);
  const ppm = `${file}.ppm`;
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  await run("cjpeg", ["-quality", String(quality), "-outfile", file, ppm]);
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

/**
 * A photograph's stand-in, as heavy as a camera's file: red across, green down and a blue `tint` with a diagonal
 * ramp, all under a grain seeded with `grainSeed`.
 */
export function grainedPhoto(
  file: string,
  width: number,
  height: number,
  grainSeed: number,
  tint: number,
): Promise<void> {
  let state = grainSeed;
  const clamp = (value: number) => Math.max(0, Math.min(255, value));
  return writeJpeg(file, width, height, (_, x, y) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    const grain = (state >>> 28) - 8;
    return [
      clamp(((x * 255) / width + grain) | 0),
      clamp(((y * 255) / height + grain) | 0),
      clamp(((tint * 40 + ((x + y) >> 4)) & 255) + grain),
    ];
  });
}
