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
