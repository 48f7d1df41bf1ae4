import type { PhotoFileInfo, StoredPhoto } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { createDataSafety, type DataSafetyPhotos } from "./create-data-safety";
import { IdbAlbumSnapshots } from "./idb-album-snapshots";

const stored: StoredPhoto = {
  id: "p_a",
  width: 1,
  height: 1,
  takenAt: 0,
  name: "IMG_A.jpg",
  bytes: 3,
  type: "image/jpeg",
};

const photos: DataSafetyPhotos = {
  stored: async (id) => (id === "p_a" ? stored : null),
  blob: async () => null,
  restoreAll: async (items) => items.map(() => true),
};

const unused = new IdbAlbumSnapshots(async () => Promise.reject(new Error("not used")));

describe("createDataSafety relinking", () => {
  it("asks the shell with the stored name and size, else the album's name, and nothing for unnamed photos", async () => {
    const asked: PhotoFileInfo[][] = [];
    const safety = createDataSafety(
      photos,
      { link: async () => undefined },
      { forget: () => undefined },
      {
        snapshots: unused,
        override: async (ids, _progress, _picked, hints) => {
          asked.push([...hints]);
          return { found: [], missing: [...ids], scanned: 0 };
        },
      },
    );
    expect(safety.relinkSupported).toBe(true);
    await safety.relinkFromFolder(["p_a", "p_left-out", "p_c"], () => undefined, undefined, ["a", "Left out.jpg"]);
    expect(asked).toEqual([
      [
        { id: "p_a", name: "IMG_A.jpg", bytes: 3 },
        { id: "p_left-out", name: "Left out.jpg", bytes: 0 },
      ],
    ]);
  });

  it("in a browser links a photo the backup left out, found by its album name and content", async () => {
    const linked: string[] = [];
    const forgotten: string[] = [];
    const file = new File(["x"], "left out.JPG");
    const safety = createDataSafety(
      photos,
      { link: async (id, source) => void linked.push(`${id} ${String(source)}`) },
      { forget: (id) => void forgotten.push(id) },
      {
        snapshots: unused,
        pickFolder: async (onPicked) => {
          onPicked?.();
          return [{ file, source: "handle" }];
        },
        idOf: async () => "p_left-out",
        relinkSupported: true,
      },
    );
    const result = await safety.relinkFromFolder(["p_left-out"], () => undefined, undefined, ["Left out.jpg"]);
    expect(result).toEqual({ found: ["p_left-out"], missing: [], scanned: 1 });
    expect(linked).toEqual(["p_left-out handle"]);
    expect(forgotten).toEqual(["p_left-out"]);
  });
});
