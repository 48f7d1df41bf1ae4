import { AppError, UnsupportedPhotoError, isUnsupportedPhoto } from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { photo, smallAlbum } from "../../../../../packages/domain/src/testing/album-fixture";
import { SAMPLES_TAKEN_AT, runPhotoImport, sampleFiles, startPhotoImport } from "./photo-import";
import { importNoteTexts } from "./photos-model";
import { addImported } from "./use-photo-import";

const ref = (name: string): PhotoRef => ({ id: `p_${name}`, width: 1, height: 1, takenAt: 0, name });
const files = (n: number, name = (i: number) => `IMG_${i}.jpg`) =>
  Array.from({ length: n }, (_, i) => new File(["x"], name(i)));
const quiet = () => {};

describe("runPhotoImport", () => {
  it("hands 25 quick imports at concurrency 4 over in batches of at most 12, losing none", async () => {
    const batches: number[] = [];
    const seen: string[] = [];
    let clock = 0;
    const result = await runPhotoImport(files(25), {
      importPhoto: async (file) => {
        // Uneven finishing order, so that batches are handed over while other imports are still running.
        await new Promise((resolve) => setTimeout(resolve, (file.name.length * 7) % 5));
        clock += 10;
        return ref(file.name);
      },
      isUnsupportedPhoto,
      concurrency: 4,
      now: () => clock,
      onBatch: (photos) => {
        batches.push(photos.length);
        seen.push(...photos.map((p) => p.name));
      },
    });
    expect(Math.max(...batches)).toBeLessThanOrEqual(12);
    expect(new Set(seen).size).toBe(25);
    expect(result).toMatchObject({ done: 25, total: 25, imported: 25, errors: [] });
  });

  it("hands a batch over after more than 1.5 s even when it is small", async () => {
    const batches: number[] = [];
    let clock = 0;
    await runPhotoImport(files(5), {
      importPhoto: async (file) => {
        clock += 800;
        return ref(file.name);
      },
      isUnsupportedPhoto,
      concurrency: 1,
      now: () => clock,
      onBatch: (photos) => void batches.push(photos.length),
    });
    expect(batches).toEqual([2, 2, 1]);
  });

  it("groups twenty unsupported files and one broken JPEG by code, eight names shown", async () => {
    const logged: string[] = [];
    const unsupported = files(20, (i) => `clip_${i}.mov`);
    const broken = new File(["x"], "broken.jpg");
    const result = await runPhotoImport([...unsupported, { file: broken }, new File(["x"], "fine.jpg")], {
      importPhoto: async (file) => {
        if (file.name.endsWith(".mov"))
          throw new UnsupportedPhotoError(`"${file.name}" không phải ảnh JPG, PNG hoặc WebP.`);
        if (file.name === "broken.jpg") throw new DOMException("The source image cannot be decoded.", "EncodingError");
        return ref(file.name);
      },
      isUnsupportedPhoto,
      concurrency: 3,
      now: () => 0,
      onBatch: quiet,
      log: (message) => logged.push(message),
    });
    expect(result.errors.map((group) => group.error.code)).toEqual(["QMR-201", "QMR-202"]);
    const [unsupportedGroup, brokenGroup] = result.errors;
    expect(unsupportedGroup!.error.detail).toBe(
      `20 file: ${unsupported
        .slice(0, 8)
        .map((f) => f.name)
        .join(", ")}… · clip_0.mov: "clip_0.mov" không phải ảnh JPG, PNG hoặc WebP.`,
    );
    expect(unsupportedGroup!.names).toHaveLength(20);
    expect(brokenGroup!.error.detail).toBe("1 file: broken.jpg · The source image cannot be decoded.");
    expect(result).toMatchObject({ done: 22, imported: 1 });
    expect(logged).toContain("[QMR-202] broken.jpg");
    // Callers that link photos to their source need each file's own outcome.
    expect(result.photos.map((p) => p.name)).toEqual(["fine.jpg"]);
    expect(result.failed.find((f) => f.name === "broken.jpg")?.error.code).toBe("QMR-202");
    expect(result.failed).toHaveLength(21);
  });

  // Chromium's words when it cannot open the file behind a picked path, or finds it gone.
  it.each([
    ["NotReadableError", "The requested file could not be read, typically due to permission problems."],
    ["NotFoundError", "A requested file or directory could not be found at the time an operation was processed."],
  ])(
    "reports a file the browser cannot read (%s) as not opened, under its name, not as damaged",
    async (name, message) => {
      const unreadable = new File(["x"], "Cô dâu chú rể.png", { type: "image/png" });
      const result = await runPhotoImport([unreadable, new File(["x"], "IMG_0001.jpg")], {
        importPhoto: async (file) => {
          if (file === unreadable) throw new DOMException(message, name);
          return ref(file.name);
        },
        isUnsupportedPhoto,
        concurrency: 2,
        now: () => 0,
        onBatch: quiet,
        log: quiet,
      });
      expect(result.failed.map((f) => [f.name, f.error.code])).toEqual([["Cô dâu chú rể.png", "QMR-217"]]);
      expect(result.errors.map((group) => [group.error.code, group.error.detail])).toEqual([
        ["QMR-217", `1 file: Cô dâu chú rể.png · ${message}`],
      ]);
      expect(result.imported).toBe(1);
    },
  );
});

/** Imports that end when the test says, so that the picked files can finish in any order. */
function importsOnCue() {
  const running = new Map<string, { resolve: (ref: PhotoRef) => void; reject: (error: unknown) => void }>();
  const importPhoto = (file: File) =>
    new Promise<PhotoRef>((resolve, reject) => void running.set(file.name, { resolve, reject }));
  /** Ends the import of `name` ("!name": it fails), then lets the loops start their next files. */
  const finish = async (cue: string) => {
    const name = cue.replace(/^!/, "");
    const run = running.get(name);
    if (!run) throw new Error(`${name} is not being imported`);
    running.delete(name);
    if (cue.startsWith("!")) run.reject(new DOMException("The source image cannot be decoded.", "EncodingError"));
    // A file named after a held photo has its content: the store gives back that photo.
    else run.resolve(name.startsWith("q") ? photo(name) : ref(name));
    await new Promise((resolve) => setTimeout(resolve));
  };
  return { importPhoto, finish };
}

const label = (p: PhotoRef) => p.id.replace(/^p_/, "");
const numbered = (n: number) => Array.from({ length: n }, (_, i) => `F${String(i + 1).padStart(2, "0")}`);

describe("runPhotoImport's order", () => {
  it.each([
    { case: "A, B, C finishing C, A, B", picked: ["A", "B", "C"], finish: ["C", "A", "B"], batches: [["A", "B", "C"]] },
    { case: "A, B, C finishing B, C, A", picked: ["A", "B", "C"], finish: ["B", "C", "A"], batches: [["A", "B", "C"]] },
    {
      case: "a failure in the middle, ending before the first",
      picked: ["A", "B", "C", "D"],
      finish: ["D", "!B", "C", "A"],
      batches: [["A", "C", "D"]],
      failed: ["B"],
    },
    {
      // 1 s a file: the first two reach the album after 1.5 s; D and E wait for C.
      case: "a slow middle file, holding back only the files behind it",
      picked: ["A", "B", "C", "D", "E"],
      finish: ["A", "B", "D", "E", "C"],
      stepMs: 1000,
      batches: [
        ["A", "B"],
        ["C", "D", "E"],
      ],
    },
    {
      case: "30 files at 4 at once, the first one slow",
      picked: numbered(30),
      concurrency: 4,
      finish: [...numbered(30).slice(1), "F01"],
      stepMs: 100,
      batches: [numbered(12), numbered(24).slice(12), numbered(30).slice(24)],
    },
    {
      case: "a file of a photo the album holds, finishing before the first",
      held: 3,
      picked: ["A", "q1", "B"],
      finish: ["B", "q1", "A"],
      batches: [["A", "q1", "B"]],
      added: ["A", "B"],
      photos: ["A", "q1", "B"],
    },
    {
      case: "an album with room for two, the third picked finishing first",
      held: 4998,
      picked: ["A", "B", "C"],
      finish: ["C", "A", "B"],
      batches: [["A", "B", "C"]],
      added: ["A", "B"],
      photos: ["A", "B"],
      failed: ["C"],
    },
  ])("hands photos over in pick order: $case", async (row) => {
    const { picked, finish, stepMs = 0, held = 0, concurrency = picked.length, batches } = row;
    const kept = Array.from({ length: held }, (_, i) => photo(`q${i}`));
    let album: Album = { ...smallAlbum(), photos: kept };
    const handed: string[][] = [];
    const progress: number[] = [];
    const imports = importsOnCue();
    let clock = 0;
    const run = runPhotoImport(
      picked.map((name) => new File(["x"], name)),
      {
        importPhoto: imports.importPhoto,
        isUnsupportedPhoto,
        concurrency,
        now: () => clock,
        onBatch: (photos) => {
          handed.push(photos.map(label));
          return addImported((edit) => void (album = edit(album)), photos);
        },
        onProgress: (done) => progress.push(done),
        log: quiet,
      },
    );
    for (const [i, cue] of finish.entries()) {
      clock += stepMs;
      await imports.finish(cue);
      // Every finished file counts at once, even one held back behind a slower one.
      expect(progress.at(-1)).toBe(i + 1);
    }
    const result = await run;
    const inOrder = picked.filter((name) => !row.failed?.includes(name));
    expect(handed).toEqual(batches);
    expect(album.photos.slice(0, held)).toEqual(kept);
    expect(album.photos.slice(held).map(label)).toEqual(row.added ?? inOrder);
    expect(result.photos.map(label)).toEqual(row.photos ?? inOrder);
    expect(result.failed.map((f) => f.name)).toEqual(row.failed ?? []);
  });
});

describe("an import left mid-way", () => {
  it.each([
    {
      case: "A slow, B, C, D finished",
      picked: ["A", "B", "C", "D"],
      before: ["B", "C", "D"],
      atLeave: [["B", "C", "D"]],
      after: ["A"],
      album: ["B", "C", "D", "A"],
    },
    {
      case: "a failure among the finished, and a file finishing after the leave behind the slow one",
      picked: ["A", "B", "C", "D", "E"],
      before: ["B", "!C", "D"],
      atLeave: [["B", "D"]],
      after: ["E", "A"],
      album: ["B", "D", "A", "E"],
      failed: ["C"],
    },
    {
      // Photos in front of every running file wait for a batch of 12 or for 1.5 s.
      case: "the first files finished, not yet handed over in a batch",
      picked: ["A", "B", "C"],
      before: ["A", "B"],
      atLeave: [["A", "B"]],
      after: ["C"],
      album: ["A", "B", "C"],
    },
    {
      case: "nothing finished yet",
      picked: ["A", "B"],
      before: [],
      atLeave: [],
      after: ["B", "A"],
      album: ["A", "B"],
    },
  ])("gives the album every stored photo at once when left: $case", async (row) => {
    let album: Album = { ...smallAlbum(), photos: [] };
    const handed: string[][] = [];
    const imports = importsOnCue();
    const run = startPhotoImport(
      row.picked.map((name) => new File(["x"], name)),
      {
        importPhoto: imports.importPhoto,
        isUnsupportedPhoto,
        concurrency: row.picked.length,
        now: () => 0,
        onBatch: (photos) => {
          handed.push(photos.map(label));
          return addImported((edit) => void (album = edit(album)), photos);
        },
        log: quiet,
      },
    );
    for (const cue of row.before) await imports.finish(cue);
    expect(run.holding()).toBe(row.atLeave.length > 0);
    run.handOverNow();
    expect(handed).toEqual(row.atLeave);
    expect(album.photos.map(label)).toEqual(row.atLeave.flat());
    expect(run.holding()).toBe(false);
    handed.length = 0;
    for (const cue of row.after) await imports.finish(cue);
    const result = await run.result;
    expect(album.photos.map(label)).toEqual(row.album);
    expect(result.photos.map(label)).toEqual(row.album);
    expect(result.failed.map((f) => f.name)).toEqual(row.failed ?? []);
  });

  it("keeps the photos out of the album while a save on leaving is written, then goes on", async () => {
    const handed: string[][] = [];
    const imports = importsOnCue();
    const run = startPhotoImport(
      ["A", "B", "C"].map((name) => new File(["x"], name)),
      {
        importPhoto: imports.importPhoto,
        isUnsupportedPhoto,
        concurrency: 3,
        now: () => 0,
        onBatch: (photos) => void handed.push(photos.map(label)),
      },
    );
    let saved = () => undefined as void;
    run.holdBack(new Promise<void>((resolve) => (saved = resolve)));
    await imports.finish("A");
    await imports.finish("B");
    await imports.finish("C");
    expect(handed).toEqual([]);
    expect(run.holding()).toBe(true);
    saved();
    await run.result;
    expect(handed).toEqual([["A", "B", "C"]]);
  });
});

describe("runPhotoImport into a nearly full album", () => {
  it("refuses photos past the 5,000th under a note that says so and how many, apart from a photo too large", async () => {
    let album: Album = { ...smallAlbum(), photos: Array.from({ length: 4999 }, (_, i) => photo(`q${i}`)) };
    const logged: string[] = [];
    const names = ["IMG_1.jpg", "IMG_2.jpg", "huge.png", "IMG_3.jpg", "again.jpg"];
    const result = await runPhotoImport(
      names.map((name) => new File(["x"], name)),
      {
        importPhoto: async (file) => {
          if (file.name === "huge.png") throw new AppError("QMR-203", "40000 x 40000 điểm ảnh, quá 100 triệu");
          return file.name === "again.jpg" ? photo("q7") : ref(file.name);
        },
        isUnsupportedPhoto,
        concurrency: 1,
        now: () => 0,
        onBatch: (photos) => addImported((edit) => void (album = edit(album)), photos),
        log: (message) => logged.push(message),
      },
    );
    expect(album.photos).toHaveLength(5000);
    expect(album.photos.at(-1)!.name).toBe("IMG_1.jpg");
    expect(result).toMatchObject({ done: 5, total: 5, imported: 2 });
    expect(result.photos.map((p) => p.id)).toEqual(["p_IMG_1.jpg", "q7"]);
    expect(result.errors.map((group) => [group.error.code, group.error.detail, importNoteTexts(group)?.title])).toEqual(
      [
        ["QMR-203", "1 file: huge.png · 40000 x 40000 điểm ảnh, quá 100 triệu", undefined],
        [
          "QMR-203",
          "2 file: IMG_2.jpg, IMG_3.jpg · album đã đủ 5000 ảnh",
          "Album đã đủ 5000 ảnh: 2 ảnh không được thêm",
        ],
      ],
    );
    expect(result.failed.map((f) => f.name)).toEqual(["huge.png", "IMG_2.jpg", "IMG_3.jpg"]);
    expect(logged).toEqual(["[QMR-203] huge.png", "[QMR-203] IMG_2.jpg", "[QMR-203] IMG_3.jpg"]);
  });
});

describe("sampleFiles", () => {
  it("names the samples in list order and spaces their times seven minutes apart", async () => {
    const made = await sampleFiles(["/samples/a.jpg", "/samples/b.jpg"], async (url) => new Blob([url]));
    expect(made.map((f) => [f.name, f.type, f.lastModified - SAMPLES_TAKEN_AT])).toEqual([
      ["anh-mau-01.jpg", "image/jpeg", 0],
      ["anh-mau-02.jpg", "image/jpeg", 420_000],
    ]);
    expect(new Date(SAMPLES_TAKEN_AT).toISOString()).toBe("2026-10-20T08:00:00.000Z");
  });
});
