import { describe, expect, it } from "vitest";
import { desktopPhotosFromDrop, type DropData } from "./photo-drop";

type Fake = { file: string; unreadable?: boolean } | { dir: string; children: Fake[]; failsAfter?: number };

/** A directory-tree entry as the browser hands it out; folders give their children two at a time. */
function entry(fake: Fake): FileSystemEntry {
  if ("file" in fake) {
    return {
      name: fake.file,
      isFile: true,
      isDirectory: false,
      file: (done: (file: File) => void, failed: (error: Error) => void) =>
        fake.unreadable ? failed(new Error("gone")) : done(new File(["x"], fake.file)),
    } as unknown as FileSystemEntry;
  }
  return {
    name: fake.dir,
    isFile: false,
    isDirectory: true,
    createReader() {
      let at = 0;
      return {
        readEntries(done: (batch: FileSystemEntry[]) => void, failed: (error: Error) => void) {
          if (fake.failsAfter !== undefined && at >= fake.failsAfter) return failed(new Error("unreadable"));
          const batch = fake.children.slice(at, at + 2).map(entry);
          at += batch.length;
          done(batch);
        },
      };
    },
  } as unknown as FileSystemEntry;
}

function drop(dropped: (Fake | File | null)[]): DropData {
  return {
    files: dropped.map((item) =>
      item instanceof File ? item : new File([""], item && "file" in item ? item.file : (item?.dir ?? "?")),
    ),
    items: dropped.map((item) => ({
      kind: "file",
      webkitGetAsEntry: () => (item === null || item instanceof File ? null : entry(item)),
    })),
  };
}

/** Folders nested `levels` deep below "top", each holding one photo named after its level. */
function nested(levels: number): Fake {
  let inner: Fake = { dir: `level ${levels}`, children: [{ file: `${levels}.jpg` }] };
  for (let level = levels - 1; level >= 1; level--) {
    inner = { dir: `level ${level}`, children: [{ file: `${level}.JPEG` }, inner] };
  }
  return { dir: "top", children: [{ file: "0.webp" }, inner] };
}

const names = (files: File[]) => files.map((file) => file.name);

describe("desktopPhotosFromDrop", () => {
  it("collects photos down to the fifth level below a dropped folder, not the sixth", async () => {
    expect(names(await desktopPhotosFromDrop(drop([nested(6)])))).toEqual([
      "0.webp",
      "1.JPEG",
      "2.JPEG",
      "3.JPEG",
      "4.JPEG",
      "5.JPEG",
    ]);
  });

  it("returns loose files and the folder's photos in drop order, skipping other files and unreadable ones", async () => {
    const folder: Fake = {
      dir: "Cưới",
      children: [
        { file: "a.png" },
        { file: "notes.txt" },
        { file: "b.jpg", unreadable: true },
        { file: "c.Webp" },
        { file: "d.heic" },
      ],
    };
    const loose = new File(["y"], "loose.jpg");
    const data = drop([{ file: "first.jpg" }, folder, loose]);
    const result = desktopPhotosFromDrop(data);
    // The browser empties the drop's data once the event is over.
    (data.files as File[]).length = 0;
    (data.items as unknown[]).length = 0;
    expect(names(await result)).toEqual(["first.jpg", "a.png", "c.Webp", "loose.jpg"]);
  });

  it("ends a folder's listing at a failed read", async () => {
    const folder: Fake = {
      dir: "f",
      children: [{ file: "1.jpg" }, { file: "2.jpg" }, { file: "3.jpg" }],
      failsAfter: 2,
    };
    expect(names(await desktopPhotosFromDrop(drop([folder])))).toEqual(["1.jpg", "2.jpg"]);
  });

  it("hands dropped files over unchanged when no folder is among them", async () => {
    const data = drop([{ file: "a.jpg" }, { file: "b.tiff" }]);
    expect(await desktopPhotosFromDrop(data)).toEqual(Array.from(data.files));
  });
});
