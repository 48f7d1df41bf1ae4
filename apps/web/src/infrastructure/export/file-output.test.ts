import { createHash } from "node:crypto";
import type { EncodedImage } from "@quilmora/application";
import { crc32, readZipDirectory, zipEntryDataOffset } from "@quilmora/codecs";
import { describe, expect, it } from "vitest";
import { memorySource } from "../../../../../packages/codecs/src/testing/memory-source";
import { BlobPdfBuilder, BlobZipBundle, eachBlobCrc32, textData } from "./file-output";

const bytes = async (blob: Blob) => new Uint8Array(await blob.arrayBuffer());

const image = (data: Blob, encoding: EncodedImage["encoding"] = { kind: "jpeg", quality: 1 }): EncodedImage => ({
  width: 40,
  height: 20,
  encoding,
  data,
});

describe("BlobPdfBuilder", () => {
  it("keeps each sheet's bytes as they are, in page order", async () => {
    const builder = new BlobPdfBuilder("adobe-rgb", "Quilmora", new Date(Date.UTC(2026, 0, 2)));
    const first = new Blob(["\xff\xd8first sheet\xff\xd9"]);
    const second = new Blob(["\xff\xd8second sheet\xff\xd9"]);
    await builder.addPage(image(first), { width: 406, height: 206 }, 3, { crop: true, fold: [203] });
    await builder.addPage(image(second), { width: 406, height: 206 }, 3);
    const file = await builder.finish();
    const text = Buffer.from(await bytes(file)).toString("latin1");
    expect(file.type).toBe("application/pdf");
    expect(text.startsWith("%PDF-1.6")).toBe(true);
    expect(text.indexOf("first sheet")).toBeLessThan(text.indexOf("second sheet"));
    expect(text).toContain("Adobe RGB (1998)");
    expect(text.trimEnd().endsWith("%%EOF")).toBe(true);
  });

  it("refuses a TIFF image and anything not held by the page", async () => {
    const builder = new BlobPdfBuilder("srgb");
    const tiff = image(new Blob(["II*"]), { kind: "tiff", bits: 8, compression: "lzw" });
    await expect(builder.addPage(tiff, { width: 10, height: 10 }, 0)).rejects.toThrow("PDF không nhận ảnh TIFF");
    const shellFile = { ...image(new Blob()), data: { nativeJob: "j1", bytes: 10 } };
    await expect(builder.addPage(shellFile, { width: 10, height: 10 }, 0)).rejects.toThrow();
  });
});

describe("BlobZipBundle", () => {
  it("stores each file with its streamed CRC-32, readable by the archive reader", async () => {
    const big = new Uint8Array(3_000_000).map((_, i) => (i * 31) & 255);
    const files: [string, Uint8Array<ArrayBuffer>][] = [
      ["Dam-cuoi_trang-01-02.jpg", big],
      ["ghi-chú.txt", new Uint8Array(Buffer.from("Xin chào"))],
    ];
    const bundle = new BlobZipBundle({ time: new Date(2026, 0, 2, 10, 30) });
    for (const [name, data] of files) await bundle.add(name, new Blob([data]));
    const zip = await bytes(await bundle.finish());
    const source = memorySource(zip);
    const entries = await readZipDirectory(source);
    expect(entries.map((entry) => [entry.name, entry.method, entry.size])).toEqual(
      files.map(([name, data]) => [name, 0, data.length]),
    );
    for (const [k, entry] of entries.entries()) {
      const at = await zipEntryDataOffset(source, entry);
      const stored = zip.subarray(at, at + entry.size);
      expect(createHash("sha1").update(stored).digest("hex")).toBe(
        createHash("sha1").update(files[k]![1]).digest("hex"),
      );
      expect(entry.crc).toBe(crc32(files[k]![1]));
    }
  });

  it("checks every entry of runs longer than one read, empty ones and those across runs included", async () => {
    const sizes = Array.from({ length: 150 }, (_, k) => (k % 9 === 0 ? 0 : (k * 7919) % 70_000));
    const datas = sizes.map((size, k) => new Uint8Array(size).map((_, i) => (i * 13 + k) & 255));
    expect(await eachBlobCrc32(datas.map((data) => new Blob([data])))).toEqual(datas.map((data) => crc32(data)));
    const bundle = new BlobZipBundle();
    for (const [k, data] of datas.entries()) await bundle.add(`anh/${k}.jpg`, new Blob([data]));
    const entries = await readZipDirectory(memorySource(await bytes(await bundle.finish())));
    expect(entries.map((entry) => [entry.name, entry.size, entry.crc])).toEqual(
      datas.map((data, k) => [`anh/${k}.jpg`, data.length, crc32(data)]),
    );
  });

  it.each([
    ["finish", 1],
    ["a later add", 200],
  ])("fails the bundle when an entry cannot be read, at %s", async (_, after) => {
    let runs = 0;
    const bundle = new BlobZipBundle({
      checksums: async (blobs) => {
        if (runs++ === 0) throw new Error("đọc hỏng");
        return blobs.map(() => 0);
      },
    });
    const work = (async () => {
      await bundle.add("hong.jpg", new Blob(["x"]));
      for (let k = 0; k < after; k++) await bundle.add(`anh/${k}.jpg`, new Blob(["y"]));
      return bundle.finish();
    })();
    await expect(work).rejects.toThrow("đọc hỏng");
  });
});

describe("textData", () => {
  it("starts with a UTF-8 byte-order mark and says so in its type", async () => {
    const file = textData("Đám cưới");
    expect(file.type).toBe("text/plain;charset=utf-8");
    expect([...(await bytes(file))]).toEqual([0xef, 0xbb, 0xbf, ...Buffer.from("Đám cưới")]);
  });
});
