// Reads the samples of an uncompressed, chunky RGB TIFF (as `tiffcp -c none` writes it) for tests.

export function readUncompressedTiff(file: Uint8Array): {
  width: number;
  height: number;
  bits: number;
  samples: Uint8Array | Uint16Array;
} {
  const little = file[0] === 0x49;
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  const u16 = (at: number) => view.getUint16(at, little);
  const u32 = (at: number) => view.getUint32(at, little);
  const ifd = u32(4);
  const tags = new Map<number, number[]>();
  for (let i = 0; i < u16(ifd); i++) {
    const at = ifd + 2 + i * 12;
    const type = u16(at + 2);
    const count = u32(at + 4);
    const size = type === 3 ? 2 : 4;
    const base = count * size <= 4 ? at + 8 : u32(at + 8);
    tags.set(
      u16(at),
      Array.from({ length: type === 3 || type === 4 ? count : 0 }, (_, k) =>
        size === 2 ? u16(base + k * 2) : u32(base + k * 4),
      ),
    );
  }
  const [width] = tags.get(256)!;
  const [height] = tags.get(257)!;
  const bits = tags.get(258)![0]!;
  if (tags.get(259)?.[0] !== 1) throw new Error("the TIFF is compressed");
  const offsets = tags.get(273)!;
  const counts = tags.get(279)!;
  const total = counts.reduce((n, count) => n + count, 0) / (bits / 8);
  const samples = bits === 16 ? new Uint16Array(total) : new Uint8Array(total);
  let k = 0;
  offsets.forEach((offset, s) => {
    const end = offset + counts[s]!;
    for (let at = offset; at < end; at += bits / 8) samples[k++] = bits === 16 ? u16(at) : file[at]!;
  });
  return { width: width!, height: height!, bits, samples };
}
