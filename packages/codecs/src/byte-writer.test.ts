import { describe, expect, it } from "vitest";
import { ByteWriter, latin1, utf8 } from "./byte-writer";

describe("ByteWriter", () => {
  it("writes little-endian numbers, growing from a tiny capacity", () => {
    const w = new ByteWriter(1)
      .u8(0x1ff)
      .u16le(0x1234)
      .u32le(0xdeadbeef)
      .u64le(2 ** 53 - 1);
    expect([...w.done()]).toEqual([
      0xff, 0x34, 0x12, 0xef, 0xbe, 0xad, 0xde, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x1f, 0,
    ]);
    expect(w.length).toBe(15);
  });

  it("pads to an alignment and reduces ASCII text to 7 bits", () => {
    const w = new ByteWriter().ascii("Aé").pad(4).bytes(Uint8Array.of(9)).pad(2);
    expect([...w.done()]).toEqual([0x41, 0xe9 & 0x7f, 0, 0, 9, 0]);
  });

  it.each([
    ["a NaN capacity", () => new ByteWriter(NaN), "Kích thước bộ đệm không hợp lệ"],
    ["a negative capacity", () => new ByteWriter(-1), "Kích thước bộ đệm không hợp lệ"],
    ["a fractional capacity", () => new ByteWriter(1.5), "Kích thước bộ đệm không hợp lệ"],
    ["an alignment of 0", () => new ByteWriter().pad(0), "Kích thước bộ đệm không hợp lệ"],
    ["a NaN alignment", () => new ByteWriter().pad(NaN), "Kích thước bộ đệm không hợp lệ"],
    ["a NaN byte", () => new ByteWriter().u8(NaN), "Giá trị không hợp lệ cho một trường của file"],
    ["a fractional 16-bit value", () => new ByteWriter().u16le(1.5), "Giá trị không hợp lệ cho một trường của file"],
    [
      "an infinite 32-bit value",
      () => new ByteWriter().u32le(Infinity),
      "Giá trị không hợp lệ cho một trường của file",
    ],
    ["a negative 64-bit value", () => new ByteWriter().u64le(-1), "Giá trị không hợp lệ cho một trường của file"],
    ["a 64-bit value of 2^53", () => new ByteWriter().u64le(2 ** 53), "Giá trị không hợp lệ cho một trường của file"],
  ])("refuses %s", (_name, write, message) => {
    expect(write).toThrow(message);
  });

  it("gives copies that later writes do not change", () => {
    const w = new ByteWriter().u8(1);
    const first = w.done();
    w.u8(2);
    expect([...first]).toEqual([1]);
  });
});

describe("text encoders", () => {
  it("writes UTF-8 code point by code point and Latin-1 as low bytes of code units", () => {
    expect([...utf8("Ả😀")]).toEqual([0xe1, 0xba, 0xa2, 0xf0, 0x9f, 0x98, 0x80]);
    expect([...latin1("aĐ")]).toEqual([0x61, 0x10]);
  });
});
