import { setLang } from "@quilmora/i18n";
import { describe, expect, it } from "vitest";
import { etaText, relinkCandidates, relinkOriginals, type FolderFile, type PhotoFileInfo } from "./relink";

interface TestFile extends FolderFile {
  /** The photo id of its content. */
  readonly content: string;
}

const file = (name: string, size: number, content = `other-${name}-${size}`): TestFile => ({ name, size, content });

function deps(infos: readonly PhotoFileInfo[], unreadable: readonly TestFile[] = []) {
  const hashed: TestFile[] = [];
  const linked: [string, TestFile][] = [];
  return {
    hashed,
    linked,
    deps: {
      info: async (id: string) => infos.find((info) => info.id === id) ?? null,
      idOf: async (entry: TestFile) => {
        hashed.push(entry);
        if (unreadable.includes(entry)) throw new Error("locked");
        return entry.content;
      },
      link: async (id: string, entry: TestFile) => void linked.push([id, entry]),
    },
  };
}

describe("relinkCandidates", () => {
  it("tries the same name first, in any letter case, then at most four renamed files of the same size", () => {
    const sameName = file("img_0001.JPG", 500);
    const renamed = [1, 2, 3, 4, 5].map((k) => file(`copy-${k}.jpg`, 500));
    const files = [renamed[0]!, file("IMG_0001.jpg", 499), sameName, ...renamed.slice(1)];
    const candidates = relinkCandidates([{ id: "p", name: "IMG_0001.jpg", bytes: 500 }], files);
    expect(candidates.get("p")).toEqual([sameName, ...renamed.slice(0, 4)]);
  });

  it("with an unknown size takes every file of the name and no renamed ones", () => {
    const files = [file("a.jpg", 1), file("A.JPG", 2), file("b.jpg", 1)];
    expect(relinkCandidates([{ id: "p", name: "a.jpg", bytes: 0 }], files).get("p")).toEqual(files.slice(0, 2));
  });

  it("compares names in one Unicode form", () => {
    const composed = file("Hà.jpg", 7);
    const candidates = relinkCandidates([{ id: "p", name: "Ha\u0300.jpg", bytes: 7 }], [composed]);
    expect(candidates.get("p")).toEqual([composed]);
  });
});

describe("relinkOriginals", () => {
  it("hashes each candidate once and links a file to the photo its content proves", async () => {
    // Two photos of the same name and size in different folders.
    const infos = [
      { id: "p_a", name: "IMG_1.jpg", bytes: 10 },
      { id: "p_b", name: "IMG_1.jpg", bytes: 10 },
    ];
    const files = [file("IMG_1.jpg", 10, "p_b"), file("IMG_1.jpg", 10, "p_a")];
    const { deps: relinkDeps, hashed, linked } = deps(infos);
    const progress: number[][] = [];
    const result = await relinkOriginals(["p_a", "p_b"], files, relinkDeps, (p) =>
      progress.push([p.checked, p.total, p.found]),
    );
    expect(result).toEqual({ found: ["p_a", "p_b"], missing: [], scanned: 2 });
    expect(hashed).toEqual(files);
    expect(linked).toEqual([
      ["p_b", files[0]],
      ["p_a", files[1]],
    ]);
    expect(progress).toEqual([
      [0, 2, 0],
      [1, 2, 1],
      [2, 2, 2],
    ]);
  });

  it("skips unreadable files, leaves unknown photos missing and finds a renamed copy by size", async () => {
    const locked = file("IMG_2.jpg", 20, "p_2");
    const files = [locked, file("other.jpg", 20), file("renamed.jpg", 20, "p_2")];
    const { deps: relinkDeps } = deps([{ id: "p_2", name: "IMG_2.jpg", bytes: 20 }], [locked]);
    expect(await relinkOriginals(["p_unknown", "p_2"], files, relinkDeps)).toEqual({
      found: ["p_2"],
      missing: ["p_unknown"],
      scanned: 3,
    });
  });

  it("finds nothing among 120 unrelated photos and reports them all as scanned", async () => {
    const files = Array.from({ length: 120 }, (_, i) => file(`DSC_${i}.jpg`, 1000 + i));
    const { deps: relinkDeps, hashed } = deps([{ id: "p_x", name: "DSC_7.jpg", bytes: 1007 }]);
    expect(await relinkOriginals(["p_x"], files, relinkDeps)).toEqual({ found: [], missing: ["p_x"], scanned: 120 });
    expect(hashed).toHaveLength(1);
  });
});

describe("etaText", () => {
  it.each([
    [null, ""],
    [29_000, "Còn dưới 1 phút"],
    [90_000, "Còn khoảng 2 phút"],
  ])("%s ms reads %s", (ms, text) => {
    setLang("vi");
    expect(etaText(ms)).toBe(text);
  });
});
