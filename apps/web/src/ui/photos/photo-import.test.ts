import { AppError, UnsupportedPhotoError, isUnsupportedPhoto } from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { photo, smallAlbum } from "../../../../../packages/domain/src/testing/album-fixture";
import type { AlbumHold } from "../use-album";
import {
  SAMPLES_TAKEN_AT,
  importErrorGroups,
  runPhotoImport,
  sampleFiles,
  startPhotoImport,
  type ImportDeps,
} from "./photo-import";
import { importNoteTexts } from "./photos-model";
import { joinPhoto } from "./use-photo-import";

const ref = (name: string): PhotoRef => ({ id: `p_${name}`, width: 1, height: 1, takenAt: 0, name });
const files = (n: number, name = (i: number) => `IMG_${i}.jpg`) =>
  Array.from({ length: n }, (_, i) => new File(["x"], name(i)));
const quiet = () => {};
const joinNone: ImportDeps["join"] = () => "added";

/** An album that imported photos join as the page's album hold joins them. */
function albumJoin(start: Album = { ...smallAlbum(), photos: [] }) {
  let album = start;
  const held = {
    latest: () => album,
    arrive: (edit: (value: Album) => Album) => void (album = edit(album)),
    gone: new AbortController().signal,
  } as unknown as AlbumHold;
  return {
    album: () => album,
    join: (photo: PhotoRef, before: readonly string[], keep: number) => joinPhoto(held, photo, before, keep),
  };
}

describe("runPhotoImport", () => {
  it("joins 25 quick imports at concurrency 4 each as it is done, losing none, reading in pick order", async () => {
    const into = albumJoin();
    const sizes: number[] = [];
    const result = await runPhotoImport(files(25), {
      importPhoto: async (file) => {
        // Uneven finishing order, so that photos join while other imports are still running.
        await new Promise((resolve) => setTimeout(resolve, (file.name.length * 7) % 5));
        return ref(file.name);
      },
      isUnsupportedPhoto,
      concurrency: 4,
      join: (photo, before, keep) => {
        const joined = into.join(photo, before, keep);
        sizes.push(into.album().photos.length);
        return joined;
      },
    });
    expect(sizes).toEqual(Array.from({ length: 25 }, (_, i) => i + 1));
    expect(into.album().photos.map((p) => p.name)).toEqual(files(25).map((f) => f.name));
    expect(result).toMatchObject({ done: 25, total: 25, imported: 25, failed: [], notImported: [] });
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
      join: joinNone,
      log: (message) => logged.push(message),
    });
    expect(importErrorGroups(result.failed).map((group) => group.error.code)).toEqual(["QMR-201", "QMR-202"]);
    const [unsupportedGroup, brokenGroup] = importErrorGroups(result.failed);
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
        join: joinNone,
        log: quiet,
      });
      expect(result.failed.map((f) => [f.name, f.error.code])).toEqual([["Cô dâu chú rể.png", "QMR-217"]]);
      expect(importErrorGroups(result.failed).map((group) => [group.error.code, group.error.detail])).toEqual([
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

describe("an import's photos joining the album", () => {
  it.each([
    { case: "A, B, C finishing C, A, B", picked: ["A", "B", "C"], finish: ["C", "A", "B"] },
    {
      case: "A slow, B, C, D finishing first",
      picked: ["A", "B", "C", "D"],
      finish: ["B", "C", "D", "A"],
      seen: [["B"], ["B", "C"], ["B", "C", "D"], ["A", "B", "C", "D"]],
    },
    {
      case: "a failure in the middle, ending before the first",
      picked: ["A", "B", "C", "D"],
      finish: ["D", "!B", "C", "A"],
      failed: ["B"],
    },
    {
      case: "30 files at 4 at once, the first one slow",
      picked: numbered(30),
      concurrency: 4,
      finish: [...numbered(30).slice(1), "F01"],
    },
    {
      case: "a file of a photo the album holds, finishing before the first",
      held: 3,
      picked: ["A", "q1", "B"],
      finish: ["B", "q1", "A"],
      added: ["A", "B"],
      photos: ["A", "q1", "B"],
    },
    {
      case: "an album with room for two, the third picked finishing first: the places go by pick order",
      held: 4998,
      picked: ["A", "B", "C"],
      finish: ["C", "A", "B"],
      seen: [[], ["A"], ["A", "B"]],
      progress: [0, 1, 3],
      added: ["A", "B"],
      photos: ["A", "B"],
      failed: ["C"],
    },
    {
      case: "an album with room for two, the first picked failing: the third takes its place",
      held: 4998,
      picked: ["A", "B", "C"],
      finish: ["C", "B", "!A"],
      seen: [[], ["B"], ["B", "C"]],
      progress: [0, 1, 3],
      added: ["B", "C"],
      photos: ["B", "C"],
      failed: ["A"],
    },
  ])("joins each photo as it is done, in pick order among the import's: $case", async (row) => {
    const { picked, finish, held = 0, concurrency = picked.length } = row;
    const kept = Array.from({ length: held }, (_, i) => photo(`q${i}`));
    const into = albumJoin({ ...smallAlbum(), photos: kept });
    const progress: number[] = [];
    const seen: string[][] = [];
    const imports = importsOnCue();
    const run = runPhotoImport(
      picked.map((name) => new File(["x"], name)),
      {
        importPhoto: imports.importPhoto,
        isUnsupportedPhoto,
        concurrency,
        join: into.join,
        onProgress: (done) => progress.push(done),
        log: quiet,
      },
    );
    for (const [i, cue] of finish.entries()) {
      await imports.finish(cue);
      // Nothing waits behind a slower file but for the album's last places: each counts, and is in the album, as
      // soon as it is done.
      expect(progress.at(-1) ?? 0).toBe(row.progress?.[i] ?? i + 1);
      seen.push(into.album().photos.slice(held).map(label));
    }
    const result = await run;
    const inOrder = picked.filter((name) => !row.failed?.includes(name));
    if (row.seen) expect(seen).toEqual(row.seen);
    expect(into.album().photos.slice(0, held)).toEqual(kept);
    expect(into.album().photos.slice(held).map(label)).toEqual(row.added ?? inOrder);
    expect(result.photos.map(label)).toEqual(row.photos ?? inOrder);
    expect(result.failed.map((f) => f.name)).toEqual(row.failed ?? []);
  });

  it.each([
    {
      case: "A slow, B, C, D done",
      concurrency: 2,
      before: ["B", "C", "D"],
      during: ["A", "E"],
      album: ["A", "B", "C", "D", "E"],
    },
    { case: "nothing done yet", concurrency: 2, before: [], during: ["B", "A"], album: ["A", "B"] },
    {
      case: "a failure among the running",
      concurrency: 3,
      before: ["B"],
      during: ["!C", "A", "D"],
      album: ["A", "B", "D"],
      failed: ["C"],
    },
  ])(
    "starts no further file once paused, settles once the running ones joined, and goes on when resumed: $case",
    async (row) => {
      const picked = ["A", "B", "C", "D", "E", "F", "G"];
      const into = albumJoin();
      const imports = importsOnCue();
      const started: string[] = [];
      const run = startPhotoImport(
        picked.map((name) => new File(["x"], name)),
        {
          importPhoto: (file) => (started.push(file.name), imports.importPhoto(file)),
          isUnsupportedPhoto,
          concurrency: row.concurrency,
          join: into.join,
          log: quiet,
        },
      );
      for (const cue of row.before) await imports.finish(cue);
      const startedBefore = [...started];
      let paused = false;
      void run.pause().then(() => (paused = true));
      for (const cue of row.during) {
        expect([paused, run.pending()]).toEqual([false, true]);
        await imports.finish(cue);
      }
      expect([paused, run.pending(), run.running()]).toEqual([true, false, 0]);
      expect(started).toEqual(startedBefore);
      expect(into.album().photos.map(label)).toEqual(row.album);
      let ended = false;
      void run.result.then(() => (ended = true));
      await new Promise((resolve) => setTimeout(resolve));
      expect(ended, "a paused import has not ended").toBe(false);
      run.resume();
      for (const name of picked.slice(startedBefore.length)) await imports.finish(name);
      const result = await run.result;
      expect(started).toEqual(picked);
      expect(result.photos.map(label)).toEqual(picked.filter((name) => !row.failed?.includes(name)));
      expect(result.notImported).toEqual([]);
      expect(result.failed.map((f) => f.name)).toEqual(row.failed ?? []);
    },
  );

  it("starts no further file once its signal is aborted", async () => {
    const imports = importsOnCue();
    const gone = new AbortController();
    const started: string[] = [];
    const run = runPhotoImport(
      ["A", "B", "C"].map((name) => new File(["x"], name)),
      {
        importPhoto: (file) => (started.push(file.name), imports.importPhoto(file)),
        isUnsupportedPhoto,
        concurrency: 1,
        join: joinNone,
        signal: gone.signal,
      },
    );
    gone.abort();
    await imports.finish("A");
    expect(await run).toMatchObject({ done: 1, notImported: ["B", "C"] });
    expect(started).toEqual(["A"]);
  });
});

describe("runPhotoImport into a nearly full album", () => {
  it("refuses photos past the 5,000th under a note that says so and how many, apart from a photo too large", async () => {
    const into = albumJoin({ ...smallAlbum(), photos: Array.from({ length: 4999 }, (_, i) => photo(`q${i}`)) });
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
        join: into.join,
        log: (message) => logged.push(message),
      },
    );
    expect(into.album().photos).toHaveLength(5000);
    expect(into.album().photos.at(-1)!.name).toBe("IMG_1.jpg");
    expect(result).toMatchObject({ done: 5, total: 5, imported: 2 });
    expect(result.photos.map((p) => p.id)).toEqual(["p_IMG_1.jpg", "q7"]);
    // Each photo the full album could not take is refused beside the other failures, in pick order.
    expect(
      importErrorGroups(result.failed).map((group) => [
        group.error.code,
        group.error.detail,
        importNoteTexts(group)?.title,
      ]),
    ).toEqual([
      ["QMR-203", "2 file: IMG_2.jpg, IMG_3.jpg · album đã đủ 5000 ảnh", "Album đã đủ 5000 ảnh: 2 ảnh không được thêm"],
      ["QMR-203", "1 file: huge.png · 40000 x 40000 điểm ảnh, quá 100 triệu", undefined],
    ]);
    expect(result.failed.map((f) => f.name)).toEqual(["IMG_2.jpg", "huge.png", "IMG_3.jpg"]);
    expect(logged).toEqual(["[QMR-203] IMG_2.jpg", "[QMR-203] huge.png", "[QMR-203] IMG_3.jpg"]);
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
