// Archives checked against Info-ZIP: unzip tests ours, and ours reads what zip -0 makes.
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { crc32 } from "./crc32";
import { ZipWriter } from "./zip-writer";
import { readZipDirectory, zipEntryDataOffset } from "./zip-reader";
import { concatBytes, memorySource } from "./testing/memory-source";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { testImageRgb8 } from "./testing/test-image";

const members: [string, Uint8Array][] = [
  ["album.json", new TextEncoder().encode('{"name":"Cưới"}')],
  ["anh/trang 01.jpg", testImageRgb8(64, 40, 1)],
  ["anh/Ảnh bìa.tif", testImageRgb8(3, 3, 2)],
  ["rỗng.txt", new Uint8Array(0)],
];

// Every case starts Info-ZIP, one builds 65,535 members: seconds on a loaded machine, hence the generous limit.
describe("ZIP archives against Info-ZIP", { timeout: 60_000 }, () => {
  let dir = "";
  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), "quilmora-zip-"));
  });
  afterAll(() => rm(dir, { recursive: true, force: true }));

  it.each([false, true])("unzip -t accepts our archive (ZIP64 forced: %s)", async (forceZip64) => {
    const writer = new ZipWriter(new Date(), forceZip64);
    const parts: Uint8Array[] = [];
    for (const [name, data] of members) parts.push(writer.addFile(name, data.length, crc32(data)), data);
    parts.push(writer.finish());
    const path = join(dir, `ours-${forceZip64}.zip`);
    await writeFile(path, concatBytes(parts));
    const { stdout } = await runTool("unzip", ["-t", path]);
    const text = stdout.toString();
    expect(text).toContain("No errors detected in compressed data");
    // Info-ZIP prints non-ASCII names of archives made on "MS-DOS" hosts through its code-page conversion, so
    // only the ASCII names are compared here; the count covers the rest.
    expect(text.match(/testing: .* OK/g)?.length).toBe(members.length);
    expect(text).toContain("testing: anh/trang 01.jpg");
  });

  it("unzip -t accepts an archive that is ZIP64 only by its 65,535 members", async () => {
    const writer = new ZipWriter();
    const data = Uint8Array.of(7);
    const parts: Uint8Array[] = [];
    for (let i = 0; i < 65535; i++) parts.push(writer.addFile(`${i}.txt`, 1, crc32(data)), data);
    parts.push(writer.finish());
    const path = join(dir, "many.zip");
    await writeFile(path, concatBytes(parts));
    const text = (await runTool("unzip", ["-t", "-q", path])).stdout.toString();
    expect(text).toContain("No errors detected in compressed data");
  });

  it("lists an archive made by zip -0 and finds each member's data", async () => {
    const source = join(dir, "source");
    for (const [name, data] of members) {
      await mkdir(join(source, name, ".."), { recursive: true });
      await writeFile(join(source, name), data);
    }
    const path = join(dir, "theirs.zip");
    await runTool("zip", ["-0", "-X", "-r", path, "album.json", "anh", "rỗng.txt"], { cwd: source });
    const bytes = new Uint8Array(await readFile(path));
    const reader = memorySource(bytes);
    const entries = await readZipDirectory(reader);
    const files = entries.filter((e) => !e.name.endsWith("/"));
    // Info-ZIP on Linux writes names without the UTF-8 flag, and unflagged names are read as Latin-1.
    const asRead = (name: string) => String.fromCharCode(...new TextEncoder().encode(name));
    expect(files.map((e) => e.name).sort()).toEqual(members.map(([name]) => asRead(name)).sort());
    for (const entry of files) {
      const data = members.find(([name]) => asRead(name) === entry.name)![1];
      expect(entry).toMatchObject({ method: 0, size: data.length, crc: crc32(data) });
      const at = await zipEntryDataOffset(reader, entry);
      expect(Buffer.from(bytes.subarray(at, at + entry.size)).equals(data)).toBe(true);
    }

    const withGarbage = concatBytes([bytes, new TextEncoder().encode("trailing garbage")]);
    await expect(readZipDirectory(memorySource(withGarbage))).rejects.toThrow("không phải gói ZIP");
  });
});
