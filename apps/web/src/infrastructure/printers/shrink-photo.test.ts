import { describe, expect, it } from "vitest";
import { bytesToBase64, shrinkPhoto, type ShrinkPlatform } from "./shrink-photo";

/** A platform that decodes to a bitmap of the given size and records what the canvas is asked to do. */
function platform(width: number, height: number, context: "2d" | null = "2d") {
  const calls: string[] = [];
  const fake: ShrinkPlatform = {
    decode: async () => ({ width, height, close: () => calls.push("close") }) as unknown as ImageBitmap,
    canvas: (w, h) => {
      calls.push(`canvas ${w}x${h}`);
      const ctx = {
        fillStyle: "",
        fillRect: (...args: number[]) => calls.push(`fill ${ctx.fillStyle} ${args.join(",")}`),
        drawImage: (_image: unknown, ...args: number[]) => calls.push(`draw ${args.join(",")}`),
      };
      return {
        getContext: () => (context ? (ctx as unknown as OffscreenCanvasRenderingContext2D) : null),
        convertToBlob: async (options: ImageEncodeOptions) => {
          calls.push(`encode ${options.type} ${options.quality}`);
          return new Blob([new Uint8Array([0xff, 0xd8, 0xff])]);
        },
      };
    },
  };
  return { calls, fake };
}

describe("shrinkPhoto", () => {
  it.each([
    [4000, 3000, "1600x1200"],
    [3000, 4000, "1200x1600"],
    [800, 600, "800x600"],
  ])("sends %i x %i as %s JPEG on white", async (width, height, size) => {
    const { calls, fake } = platform(width, height);
    expect(await shrinkPhoto(new Blob(), undefined, fake)).toBe("/9j/");
    const [w, h] = size.split("x");
    expect(calls).toEqual([
      `canvas ${size}`,
      `fill #ffffff 0,0,${w},${h}`,
      `draw 0,0,${w},${h}`,
      "encode image/jpeg 0.82",
      "close",
    ]);
  });

  it("fails without a canvas and still releases the bitmap", async () => {
    const { calls, fake } = platform(10, 10, null);
    await expect(shrinkPhoto(new Blob(), undefined, fake)).rejects.toThrow("canvas");
    expect(calls.at(-1)).toBe("close");
  });

  it("encodes more bytes than one piece holds", () => {
    const bytes = Uint8Array.from({ length: 100_000 }, (_, k) => k % 256);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
  });
});
