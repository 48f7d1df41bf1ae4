import { readFile } from "node:fs/promises";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startShell, type RunningShell } from "./support/shell";

/** A few hundred bytes that differ per photo; the id is made up, as only the shell's storing is under test. */
function photo(index: number): { id: string; bytes: Uint8Array<ArrayBuffer> } {
  const bytes = new Uint8Array(700 + (index % 50) * 13);
  for (let i = 0; i < bytes.length; i++) bytes[i] = (index * 31 + i * 7) & 0xff;
  return { id: `p_${index.toString(16).padStart(24, "0")}`, bytes };
}

describe("a bulk import of originals into the shell", () => {
  let shell: RunningShell;

  beforeAll(async () => {
    shell = await startShell();
  });

  afterAll(async () => {
    expect(await shell?.stop(), shell?.output()).toBe(0);
  });

  it("stores every one of 300 originals sent many at a time, identical photos sent together included", async () => {
    // Every fifth upload repeats the photo just before it, as identical files picked together do.
    const uploads = Array.from({ length: 300 }, (_, n) => photo(n % 5 === 4 ? n - 1 : n));
    const failures: string[] = [];
    let next = 0;
    const worker = async (): Promise<void> => {
      for (let n = next++; n < uploads.length; n = next++) {
        const { id, bytes } = uploads[n]!;
        const item = { id, slot: n + 1, name: `IMG_${n}.jpg`, size: bytes.length, lastModified: 1_700_000_000_000 };
        const registered = await shell.fetch("/__desktop/photos/register", {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify({ items: [item] }),
        });
        if (registered.status !== 200) failures.push(`register ${id} ${registered.status} ${await registered.text()}`);
        else await registered.arrayBuffer();
        const put = await shell.fetch(`/__desktop/photos/put?id=${id}&ext=jpg&off=0&last=1&name=IMG_${n}.jpg`, {
          method: "POST",
          body: bytes,
        });
        if (put.status !== 200) failures.push(`put ${id} ${put.status} ${await put.text()}`);
        else await put.arrayBuffer();
      }
    };
    await Promise.all(Array.from({ length: 12 }, worker));
    expect(failures).toEqual([]);

    const data = path.join(shell.home, "local/com.quilmora.desktop");
    const ledger = JSON.parse(await readFile(path.join(data, "photos.json"), "utf8")) as Record<
      string,
      { path: string }
    >;
    const distinct = new Map(uploads.map((upload) => [upload.id, upload.bytes]));
    expect(Object.keys(ledger).sort()).toEqual([...distinct.keys()].sort());
    for (const [id, bytes] of distinct) expect(new Uint8Array(await readFile(ledger[id]!.path)), id).toEqual(bytes);
  }, 120_000);
});
