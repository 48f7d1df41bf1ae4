import type { PhotoRef, VarsheenPhoto } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { importFromVarsheen, type VarsheenBatchOutcome, type VarsheenImportResult } from "./import-from-varsheen";
import type { VarsheenGateway, VarsheenPhotosResult } from "./varsheen-gateway";

interface FakeFile {
  readonly name: string;
}

const vp = (i: number, extra: Partial<VarsheenPhoto> = {}): VarsheenPhoto => ({
  id: `v${i}`,
  fileName: `IMG_${i}.jpg`,
  width: null,
  height: null,
  takenAt: i,
  liked: true,
  recommended: false,
  comment: null,
  previewUrl: null,
  originalUrl: `https://img.example.com/${i}`,
  editedPreviewUrl: null,
  editedOriginalUrl: null,
  ...extra,
});

const gatewayOf = (reply: VarsheenPhotosResult): VarsheenGateway => ({
  status: () => Promise.resolve(null),
  connect: () => Promise.resolve({ ok: false, reason: "unavailable" }),
  disconnect: () => Promise.resolve(false),
  albums: () => Promise.resolve({ ok: true, albums: [] }),
  photos: () => Promise.resolve(reply),
});

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

function setup(photos: readonly VarsheenPhoto[], download?: (url: string, name: string) => Promise<FakeFile>) {
  const batches: string[][] = [];
  let inFlight = 0;
  let most = 0;
  const deps = {
    gateway: gatewayOf({ ok: true, photos }),
    downloader: {
      async download(url: string, name: string) {
        inFlight += 1;
        most = Math.max(most, inFlight);
        try {
          await tick();
          return download ? await download(url, name) : { name };
        } finally {
          inFlight -= 1;
        }
      },
    },
    accept: async (files: readonly FakeFile[]): Promise<VarsheenBatchOutcome | void> => {
      batches.push(files.map((f) => f.name));
      await tick();
    },
    onBatchError: () => {},
  };
  return { deps, batches, most: () => most };
}

const okResult = (r: VarsheenImportResult) => {
  if (!r.ok) throw new Error(`import failed: ${r.reason}`);
  return r;
};

describe("importing from a partner album", () => {
  it("hands 13 photos to the album in batches of 6, 6 and 1, in plan order", async () => {
    const photos = Array.from({ length: 13 }, (_, i) => vp(13 - i));
    const { deps, batches } = setup(photos);
    const r = okResult(await importFromVarsheen(deps, "a", "liked", { concurrency: 1 }));
    expect(batches.map((b) => b.length)).toEqual([6, 6, 1]);
    expect(batches[0]?.[0]).toBe("IMG_1.jpg");
    expect(r.downloaded).toBe(13);
    expect(r.infos.map((i) => i.photoId)).toHaveLength(13);
  });

  it.each([
    [undefined, 3],
    [10, 6],
    [0, 1],
  ])("with concurrency %s runs %d downloads at a time", async (concurrency, most) => {
    const run = setup(Array.from({ length: 12 }, (_, i) => vp(i)));
    await importFromVarsheen(run.deps, "a", "all", concurrency === undefined ? {} : { concurrency });
    expect(run.most()).toBe(most);
  });

  it("holds no more than a batch and the downloads in flight while the album is slow to take photos", async () => {
    let held = 0;
    let most = 0;
    const run = setup(
      Array.from({ length: 30 }, (_, i) => vp(i)),
      async (_url, name) => {
        held += 1;
        most = Math.max(most, held);
        return { name };
      },
    );
    const accept = async (files: readonly FakeFile[]) => {
      // Long enough for every download to finish if nothing held them back.
      for (let i = 0; i < 20; i++) await tick();
      held -= files.length;
    };
    const r = okResult(await importFromVarsheen({ ...run.deps, accept }, "a", "all"));
    expect(r.downloaded).toBe(30);
    expect(most).toBe(6 + 3);
  });

  it.each([
    [[vp(1, { originalUrl: null }), vp(2, { liked: false })], "liked", "unreachable"],
    [[vp(1, { liked: false })], "liked", "empty"],
    [[], "all", "empty"],
  ] as const)("ends before downloading: %j with pick %s gives %s", async (photos, pick, reason) => {
    const { deps, batches } = setup(photos);
    expect(await importFromVarsheen(deps, "a", pick)).toEqual({ ok: false, reason });
    expect(batches).toEqual([]);
  });

  it("returns the gateway's problem", async () => {
    const { deps } = setup([]);
    const r = await importFromVarsheen({ ...deps, gateway: gatewayOf({ ok: false, reason: "archived" }) }, "a", "all");
    expect(r).toEqual({ ok: false, reason: "archived" });
  });

  it("records failed downloads, keeps going, and reports preview-only photos that arrived", async () => {
    const photos = [
      vp(1),
      vp(2, { originalUrl: null, previewUrl: "https://p/2" }),
      vp(3),
      vp(4, { originalUrl: null }),
    ];
    const { deps } = setup(photos, (url, name) =>
      url.endsWith("/3") ? Promise.reject(new Error("HTTP 404")) : Promise.resolve({ name }),
    );
    const r = okResult(await importFromVarsheen(deps, "a", "liked", { only: new Set(["v1", "v2", "v3", "v4"]) }));
    expect(r.failed.map((f) => f.fileName)).toEqual(["IMG_3.jpg"]);
    expect(r.downloaded).toBe(2);
    expect(r.previewOnly).toEqual(["IMG_2.jpg"]);
    expect(r.unreachable).toEqual(["IMG_4.jpg"]);
    expect(r.summary).toEqual({ edited: 0, original: 2, preview: 1, total: 3 });
  });

  it("on a stop keeps what arrived, counts no failure and ends cancelled", async () => {
    const stop = new AbortController();
    const photos = Array.from({ length: 10 }, (_, i) => vp(i));
    const { deps, batches } = setup(photos, (_url, name) => {
      if (name === "IMG_3.jpg") stop.abort();
      return stop.signal.aborted && name !== "IMG_3.jpg"
        ? Promise.reject(new DOMException("stopped", "AbortError"))
        : Promise.resolve({ name });
    });
    const r = okResult(await importFromVarsheen(deps, "a", "all", { signal: stop.signal, concurrency: 1, batch: 2 }));
    expect(r.cancelled).toBe(true);
    expect(r.failed).toEqual([]);
    expect(batches).toEqual([
      ["IMG_0.jpg", "IMG_1.jpg"],
      ["IMG_2.jpg", "IMG_3.jpg"],
    ]);
  });

  it("counts the photos of a refused batch as failed and goes on with the next batch", async () => {
    const errors: unknown[] = [];
    const { deps, batches } = setup([vp(1), vp(2), vp(3)]);
    const refusal = new Error("disk full");
    const r = okResult(
      await importFromVarsheen(
        {
          ...deps,
          accept: async (files) => {
            batches.push(files.map((f) => f.name));
            if (batches.length === 1) throw refusal;
          },
          onBatchError: (e) => errors.push(e),
        },
        "a",
        "all",
        { batch: 2, concurrency: 1 },
      ),
    );
    expect(errors).toEqual([refusal]);
    expect(r.failed).toEqual([
      { fileName: "IMG_1.jpg", error: refusal },
      { fileName: "IMG_2.jpg", error: refusal },
    ]);
    expect(r.downloaded).toBe(1);
    expect(r.infos.map((i) => i.photoId)).toEqual(["v3"]);
  });

  it("tells which photos the album holds, counting only the files it refused as failed", async () => {
    const { deps } = setup([vp(1), vp(2)]);
    const refused = new Error("QMR-202");
    const ref = (id: string, name: string) => ({ id, name }) as PhotoRef;
    const r = okResult(
      await importFromVarsheen(
        {
          ...deps,
          accept: () =>
            // IMG_1 was already in the album under another name.
            Promise.resolve({ photos: [ref("p1", "DSC_9.jpg")], failed: [{ name: "IMG_2.jpg", error: refused }] }),
        },
        "a",
        "all",
      ),
    );
    expect(r.photoIds).toEqual(["p1"]);
    expect(r.infos.map((i) => i.photoId)).toEqual(["v1"]);
    expect(r.failed).toEqual([{ fileName: "IMG_2.jpg", error: refused }]);
  });

  it("never counts a file the album's import did not start as downloaded, so a later run still fetches it", async () => {
    const { deps } = setup([vp(1), vp(2), vp(3)]);
    const ref = (id: string, name: string) => ({ id, name }) as PhotoRef;
    const r = okResult(
      await importFromVarsheen(
        {
          ...deps,
          // The album was deleted after IMG_1 joined: the import started no further file.
          accept: () => Promise.resolve({ photos: [ref("p1", "IMG_1.jpg")], notImported: ["IMG_2.jpg", "IMG_3.jpg"] }),
        },
        "a",
        "all",
      ),
    );
    expect([r.downloaded, r.infos.map((i) => i.photoId), r.failed]).toEqual([1, ["v1"], []]);
  });
});
