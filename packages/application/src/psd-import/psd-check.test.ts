import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { checkPsdFile, checkPsdHeader, PSD_MAX_BYTES, splitPsdFiles } from "./psd-check";

/** A header with the given version, size and colour mode. */
function header({ version = 1, width = 100, height = 100, mode = 3 } = {}): Uint8Array {
  const bytes = new Uint8Array(26);
  const view = new DataView(bytes.buffer);
  bytes.set([0x38, 0x42, 0x50, 0x53]);
  view.setUint16(4, version);
  view.setUint16(12, 3);
  view.setUint32(14, height);
  view.setUint32(18, width);
  view.setUint16(22, 8);
  view.setUint16(24, mode);
  return bytes;
}

const failure = (run: () => unknown) => {
  try {
    run();
  } catch (error) {
    return error instanceof AppError ? `${error.code} ${error.detail}` : `not an AppError: ${String(error)}`;
  }
  return "passed";
};

describe("checkPsdFile", () => {
  const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a]);
  it.each([
    ["an empty file", 0, header(), "QMR-215 x.psd: file rỗng"],
    ["700 MiB", 734_003_200, header(), "QMR-215 x.psd: 700 MB, quá 600 MB"],
    ["exactly 600 MiB", PSD_MAX_BYTES, header(), "passed"],
    ["a PNG named .psd", 1000, PNG, "QMR-215 x.psd: không phải file PSD"],
    ["version 3", 1000, header({ version: 3 }), "QMR-215 x.psd: không phải file PSD"],
    ["fewer than six bytes", 4, header().subarray(0, 4), "QMR-215 x.psd: không phải file PSD"],
  ])("%s", (_, size, head, expected) => {
    expect(failure(() => checkPsdFile({ name: "x.psd", size }, head.subarray(0, 6)))).toBe(expected);
  });

  it("tells PSB from PSD", () => {
    expect(checkPsdFile({ name: "x.psb", size: 10 }, header({ version: 2 }))).toBe(2);
  });
});

describe("checkPsdHeader", () => {
  it.each([
    ["RGB", header(), 1, "passed"],
    ["grey", header({ mode: 1 }), 1, "passed"],
    ["CMYK", header({ mode: 4 }), 1, "QMR-215 x.psd: chế độ màu CMYK, hãy lưu lại ở chế độ RGB"],
    ["Lab", header({ mode: 9 }), 1, "QMR-215 x.psd: chế độ màu Lab, hãy lưu lại ở chế độ RGB"],
    ["duotone", header({ mode: 8 }), 1, "QMR-215 x.psd: chế độ màu Duotone, hãy lưu lại ở chế độ RGB"],
    ["multichannel", header({ mode: 7 }), 1, "QMR-215 x.psd: chế độ màu Multichannel, hãy lưu lại ở chế độ RGB"],
    ["a PSD of 30,000 px", header({ width: 30_000 }), 1, "passed"],
    ["a PSD of 30,001 px", header({ height: 30_001 }), 1, "QMR-215 x.psd: 100 × 30001 px, quá 30000 px mỗi cạnh"],
    ["a PSB of 30,001 px", header({ version: 2, width: 30_001 }), 2, "passed"],
    [
      "a PSB of 300,001 px",
      header({ version: 2, width: 300_001 }),
      2,
      "QMR-215 x.psd: 300001 × 100 px, quá 300000 px mỗi cạnh",
    ],
    ["a cut header", header().subarray(0, 20), 1, "QMR-215 x.psd: file hỏng hoặc bị cắt cụt"],
  ] as const)("%s", (_, head, version, expected) => {
    expect(failure(() => checkPsdHeader("x.psd", head, version))).toBe(expected);
  });
});

describe("splitPsdFiles", () => {
  it("keeps PSD and PSB names in order and counts the rest", () => {
    const files = ["a.PSD", "b.jpg", "c.psb", "d.psd.txt", "psd", "e.Psd"].map((name) => ({ name }));
    expect(splitPsdFiles(files)).toEqual({
      psd: [{ name: "a.PSD" }, { name: "c.psb" }, { name: "e.Psd" }],
      skipped: 3,
    });
  });
});
