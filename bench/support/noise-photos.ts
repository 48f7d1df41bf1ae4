// Photo-like test pictures made by vips: smoothed noise compresses as a photograph does, unlike flat colour.
import { rmSync } from "node:fs";
import path from "node:path";
import { runTool } from "./tools";

/** Width and height of a 3:2 picture of `megapixels`. */
export function threeTwo(megapixels: number): { width: number; height: number } {
  const width = Math.round(Math.sqrt(megapixels * 1e6 * 1.5));
  return { width, height: Math.round(width / 1.5) };
}

/**
 * A 3:2 picture of noise around a different mean in each band, blurred by `blur` pixels, written to `folder` as the
 * 8-bit vips file whose path this returns (the caller saves it in its format and removes it).
 */
export function smoothedNoise(folder: string, megapixels: number, blur: number): string {
  const { width, height } = threeTwo(megapixels);
  const file = (name: string) => path.join(folder, name);
  const bands = ["r", "g", "b"].map((band) => file(`${band}.v`));
  bands.forEach((band, i) => {
    runTool("vips", [
      "gaussnoise",
      band,
      String(width),
      String(height),
      "--mean",
      String(100 + i * 20),
      "--sigma",
      "50",
    ]);
  });
  runTool("vips", ["bandjoin", bands.join(" "), file("rgb.v")]);
  runTool("vips", ["gaussblur", file("rgb.v"), file("soft.v"), String(blur)]);
  runTool("vips", ["cast", file("soft.v"), file("uchar.v"), "uchar"]);
  for (const name of [...bands, file("rgb.v"), file("soft.v")]) rmSync(name, { force: true });
  return file("uchar.v");
}
