import type { PhotoRef } from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import type { PhotoSourceWatch } from "../ports/photo-sources";
import { collectEditedPhotos } from "./edited-photos";

const ref = (id: string): PhotoRef => ({ id, width: 1, height: 1, takenAt: 0, name: `${id}.jpg` });

describe("collectEditedPhotos", () => {
  it("reports the photos whose contents changed; unchanged contents, failed imports and failed moves are skipped", async () => {
    const watch: PhotoSourceWatch<string> = {
      supported: true,
      changed: vi.fn(async () => [
        { photoId: "same", file: "same-bytes" },
        { photoId: "old", file: "new-bytes" },
        { photoId: "writing", file: "half-written" },
        { photoId: "unmovable", file: "moved-bytes" },
      ]),
      needsPermission: async () => 0,
      moved: vi.fn(async (_old: string, newId: string) => {
        if (newId === "p-moved-bytes") throw new Error("store closed");
      }),
    };
    const importPhoto = vi.fn(async (file: string) => {
      if (file === "half-written") throw new Error("JPEG hỏng ở byte 4000");
      return ref(file === "same-bytes" ? "same" : `p-${file}`);
    });
    const edited = await collectEditedPhotos(["same", "old", "writing", "unmovable"], watch, importPhoto);
    expect(edited).toEqual([{ oldId: "old", ref: ref("p-new-bytes") }]);
    expect(vi.mocked(watch.moved).mock.calls.map((call) => call.slice(0, 2))).toEqual([
      ["same", "same"],
      ["old", "p-new-bytes"],
      ["unmovable", "p-moved-bytes"],
    ]);
  });

  it("asks nothing when the watch is unsupported or no photo is given", async () => {
    const changed = vi.fn(async () => []);
    const watch = { supported: false, changed, needsPermission: async () => 0, moved: async () => {} };
    expect(await collectEditedPhotos(["a"], watch, async () => ref("a"))).toEqual([]);
    expect(await collectEditedPhotos([], { ...watch, supported: true }, async () => ref("a"))).toEqual([]);
    expect(changed).not.toHaveBeenCalled();
  });
});
