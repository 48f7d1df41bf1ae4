import { describe, expect, it } from "vitest";
import {
  analysisWorkers,
  bandPixels,
  decodeParallel,
  encodeTimeoutMs,
  encodeWorkers,
  importWorkers,
  machine,
  photoTimeoutMs,
  prefetchSheets,
  type PerformanceMode,
} from "./machine-profile";

describe("machine", () => {
  it.each<[string, object, ReturnType<typeof machine>]>([
    [
      "the shell's figures",
      { quilmoraMachine: { memoryGb: 31.9, cores: 16 } },
      { memoryGb: 31.9, cores: 16, low: false },
    ],
    [
      "the browser's when the shell's are not both real",
      { quilmoraMachine: { memoryGb: 0, cores: 16 }, navigator: { deviceMemory: 16, hardwareConcurrency: 8 } },
      { memoryGb: 8, cores: 8, low: false },
    ],
    ["no device memory and 4 cores", { navigator: { hardwareConcurrency: 4 } }, { memoryGb: 4, cores: 4, low: true }],
    ["nothing reported", { navigator: { hardwareConcurrency: 0 } }, { memoryGb: 4, cores: 2, low: true }],
    [
      "rounded device memory",
      { navigator: { deviceMemory: 7.6, hardwareConcurrency: 3 } },
      { memoryGb: 8, cores: 3, low: false },
    ],
  ])("%s", (_, scope, expected) => {
    expect(machine(scope)).toEqual(expected);
  });

  it("gives one import and one analysis worker on a low machine", () => {
    const low = machine({ navigator: { hardwareConcurrency: 4 } });
    expect([importWorkers(low), analysisWorkers(low)]).toEqual([1, 1]);
    const big = machine({ quilmoraMachine: { memoryGb: 32, cores: 16 } });
    expect([importWorkers(big), analysisWorkers(big)]).toEqual([4, 2]);
    expect(importWorkers(machine({ navigator: { deviceMemory: 8, hardwareConcurrency: 3 } }))).toBe(2);
  });
});

describe("figures by performance mode", () => {
  const shell = (memoryGb: number, cores: number) => machine({ quilmoraMachine: { memoryGb, cores } });
  const figures = (m: ReturnType<typeof machine>, mode: PerformanceMode) => [
    bandPixels(m, mode),
    decodeParallel(m, mode),
    prefetchSheets(m, mode),
    encodeWorkers(m, mode),
  ];

  it.each<[string, ReturnType<typeof machine>, PerformanceMode, unknown[]]>([
    ["32 GB, 16 cores, auto", shell(32, 16), "auto", [6_000_000, 4, true, 6]],
    ["8 GB, 4 cores, auto", shell(8, 4), "auto", [6_000_000, 2, true, 3]],
    ["6 GB, 8 cores, auto", shell(6, 8), "auto", [4_000_000, 2, false, 6]],
    ["4 GB, 8 cores, auto (low)", shell(4, 8), "auto", [2_000_000, 1, false, 2]],
    ["32 GB, 16 cores, light", shell(32, 16), "light", [2_000_000, 1, false, 2]],
    ["4 GB, 2 cores, balanced", shell(4, 2), "balanced", [6_000_000, 2, true, 2]],
    ["32 GB, 32 cores, fast", shell(32, 32), "fast", [6_000_000, 6, true, 6]],
  ])("%s", (_, m, mode, expected) => {
    expect(figures(m, mode)).toEqual(expected);
  });
});

describe("time limits", () => {
  it.each([
    [0, 60_000],
    [-5, 60_000],
    [10 * 1_048_576, 70_000],
    [2 ** 40, 300_000],
  ])("photoTimeoutMs(%i) = %i", (bytes, ms) => {
    expect(photoTimeoutMs(bytes)).toBe(ms);
  });

  it.each([
    [{ kind: "tiff-lzw", width: 20_000, rows: 3_000, bits: 16 } as const, 600_000],
    [{ kind: "tiff-lzw", width: 2_000, rows: 1_000, bits: 16 } as const, 50_000],
    [{ kind: "tiff-lzw", width: 2_000, rows: 1_000, bits: 8 } as const, 40_000],
    [{ kind: "jpeg", width: 2_000, rows: 1_000 } as const, 40_000],
    [{ kind: "jpeg", width: -1, rows: 1_000 } as const, 30_000],
  ])("encodeTimeoutMs(%j) = %i", (job, ms) => {
    expect(encodeTimeoutMs(job)).toBe(ms);
  });
});
