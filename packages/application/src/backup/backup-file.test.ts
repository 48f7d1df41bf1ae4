import { describe, expect, it } from "vitest";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { MemoryAlbumRepository } from "../testing/memory-album-repository";
import { albumAsTemplate, backupFileName, duplicateAlbum } from "./backup-file";

describe("album copies", () => {
  const setup = async () => {
    const repo = new MemoryAlbumRepository();
    await repo.save(smallAlbum());
    let n = 0;
    return { repo, deps: { id: () => `c0ffee00000000${String(n++).padStart(2, "0")}`, clock: { now: () => 9 } } };
  };

  it("duplicates with new ids and shared photos, and makes a template without photos", async () => {
    const { repo, deps } = await setup();
    const copy = await duplicateAlbum(repo, "a1b2c3d4e5f60718", "user-1", "Cưới (bản sao)", deps);
    expect(copy).toMatchObject({ name: "Cưới (bản sao)", createdAt: 9, photos: smallAlbum().photos });
    expect(copy.id).not.toBe("a1b2c3d4e5f60718");
    expect(copy.spreads[0]?.id).not.toBe("s1");
    const template = await albumAsTemplate(repo, "a1b2c3d4e5f60718", "user-1", "Mẫu từ Cưới", deps);
    expect(template.photos).toEqual([]);
    expect(JSON.stringify(template.spreads)).not.toContain("p_1");
    expect(repo.records.size).toBe(3);
  });

  it("fails with QMR-101 for an album that is missing or another owner's", async () => {
    const { repo, deps } = await setup();
    for (const [id, owner] of [
      ["nope", "user-1"],
      ["a1b2c3d4e5f60718", "user-2"],
    ] as const) {
      await expect(duplicateAlbum(repo, id, owner, "x", deps)).rejects.toMatchObject({ code: "QMR-101", detail: id });
    }
  });
});

describe("backupFileName", () => {
  it.each([
    ["Đám cưới Hà & Nam", "Dam-cuoi-Ha-Nam_2026-03-07.quilmora"],
    ["?!…", "album_2026-03-07.quilmora"],
    ["a".repeat(70), `${"a".repeat(60)}_2026-03-07.quilmora`],
  ])("%s gives %s", (name, file) => {
    expect(backupFileName({ name }, new Date(2026, 2, 7, 23, 59).getTime())).toBe(file);
  });
});
