import { describe, expect, it } from "vitest";
import { filesFromDrop, type DropData } from "./files-from-drop";

/** A directory tree as the browser's entry interface gives it: children in batches of at most 100. */
type Tree = { readonly [name: string]: Tree | null };

function entry(name: string, node: Tree | null): FileSystemEntry {
  if (node === null) {
    return {
      name,
      isFile: true,
      isDirectory: false,
      file: (resolve: (file: File) => void) => resolve(new File([], name)),
    } as unknown as FileSystemEntry;
  }
  const children = Object.entries(node).map(([child, sub]) => entry(`${name}/${child}`, sub));
  return {
    name,
    isFile: false,
    isDirectory: true,
    createReader: () => {
      let at = 0;
      return {
        readEntries: (resolve: (batch: FileSystemEntry[]) => void) => {
          const batch = children.slice(at, at + 100);
          at += batch.length;
          setTimeout(() => resolve(batch));
        },
      };
    },
  } as unknown as FileSystemEntry;
}

const drop = (entries: FileSystemEntry[], files: File[] = []): DropData => ({
  items: entries.map((value) => ({ kind: "file", webkitGetAsEntry: () => value })),
  files,
});

const names = (count: number, prefix: string): Tree =>
  Object.fromEntries(Array.from({ length: count }, (_, i) => [`${prefix}${i}.psd`, null]));

describe("files of a drop", () => {
  it("reads a folder of 800 files through all its batches and keeps the first 500", async () => {
    const files = await filesFromDrop(drop([entry("mau", names(800, "f"))]));
    expect(files).toHaveLength(500);
    expect(files[0]!.name).toBe("mau/f0.psd");
    expect(files[499]!.name).toBe("mau/f499.psd");
  });

  it("walks nested folders depth first, in order, after and before loose files", async () => {
    const tree: Tree = { "a.psd": null, con: { "b.psd": null, chau: { "c.psb": null } }, "d.psd": null };
    const files = await filesFromDrop(drop([entry("x.psd", null), entry("goc", tree)]));
    expect(files.map((file) => file.name)).toEqual([
      "x.psd",
      "goc/a.psd",
      "goc/con/b.psd",
      "goc/con/chau/c.psb",
      "goc/d.psd",
    ]);
  });

  it("falls back to the plain file list when the drop offers no entries", async () => {
    const plain = [new File([], "a.psd"), new File([], "b.jpg")];
    expect(await filesFromDrop({ files: plain })).toEqual(plain);
  });
});
