import { AppError } from "@quilmora/application";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { openPsdBytes } from "./psd-open";
import type { Psd } from "ag-psd";
import {
  fillLayer,
  nestedPsd,
  photoPixels,
  pixelLayer,
  rawChannels,
  rawPsd,
  seeded,
  textLayer,
  writePsd,
} from "./testing/psd-files";

/** Every kind of layer, small enough for many rounds. */
const small: Psd = {
  width: 40,
  height: 30,
  children: [
    fillLayer("fill", { left: 0, top: 0, right: 40, bottom: 30 }, [200, 190, 180]),
    {
      name: "group",
      opacity: 0.5,
      children: [pixelLayer("photo", { left: 2, top: 2, right: 18, bottom: 14 }, photoPixels(16, 12))],
    },
    fillLayer("frame", { left: 20, top: 2, right: 36, bottom: 14 }, [9, 9, 9]),
    pixelLayer("clipped", { left: 20, top: 0, right: 40, bottom: 16 }, photoPixels(20, 16), { clipping: true }),
    fillLayer("rounded", { left: 2, top: 16, right: 12, bottom: 26 }, [30, 90, 160], 3),
    textLayer("title", { left: 14, top: 18, right: 38, bottom: 26 }, "Chào"),
  ],
};

const BASES: readonly [string, Uint8Array][] = [
  ["layers", writePsd(small)],
  ["layers as PSB", writePsd(small, true)],
  ["nested", nestedPsd(20)],
  [
    "16-bit",
    rawPsd({
      width: 6,
      height: 4,
      depth: 16,
      layers: [{ name: "l", top: 0, left: 0, bottom: 4, right: 6, channels: rawChannels(6, 4, [1, 2, 3, 65535], 16) }],
    }),
  ],
];

/** Overwritten bytes, a cut, or a repeated run: the damage real files show. */
function mutate(base: Uint8Array, random: () => number): Uint8Array {
  const at = () => Math.floor(random() * base.length);
  switch (Math.floor(random() * 3)) {
    case 0: {
      const bytes = base.slice();
      const count = 1 + Math.floor(random() * 8);
      // Mostly the header and layer records, where one byte changes the most.
      for (let i = 0; i < count; i++)
        bytes[random() < 0.7 ? Math.floor(random() * 2048) % base.length : at()] = random() * 256;
      return bytes;
    }
    case 1:
      return base.slice(0, at());
    default: {
      const from = at();
      const run = base.subarray(from, from + 1 + Math.floor(random() * 64));
      const to = at();
      const bytes = new Uint8Array(base.length + run.length);
      bytes.set(base.subarray(0, to));
      bytes.set(run, to);
      bytes.set(base.subarray(to), to + run.length);
      return bytes;
    }
  }
}

describe("openPsdBytes on damaged files", () => {
  // The parser reports damaged text data on the console, bytes and all.
  beforeAll(() => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
  });

  // Many rounds on a loaded machine: a generous limit, never a measure of speed.
  it.each(BASES)("only opens or fails with an AppError: %s", { timeout: 120_000 }, (_, base) => {
    const random = seeded(base.length);
    for (let round = 0; round < 400; round++) {
      const bytes = mutate(base, random);
      try {
        const source = openPsdBytes(bytes, "fuzz.psd", async () => new Blob());
        expect(source.doc.layers.every((layer) => layer.width >= 0 && layer.height >= 0)).toBe(true);
      } catch (error) {
        if (!(error instanceof AppError)) throw new Error(`round ${round}: ${String(error)}`, { cause: error });
        expect(error.code).toBe("QMR-215");
      }
    }
  });
});
