import type { Album, AlbumVarsheenProof, VarsheenAlbum, VarsheenPhoto } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import type { FileBundle, SpreadRasterizer } from "../ports/export";
import type { ProofFolderTarget } from "../ports/folder-targets";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import type { VarsheenGateway, VarsheenPhotosResult } from "../varsheen/varsheen-gateway";
import { checkVarsheenProof } from "./check-varsheen-proof";
import { saveVarsheenProof, type SaveProofOptions } from "./save-varsheen-proof";

const withSpreads = (count: number): Album => {
  const base = smallAlbum();
  const first = base.spreads[0]!;
  return { ...base, spreads: Array.from({ length: count }, (_, i) => ({ ...first, id: `s${i + 1}` })) };
};

function folderRecording(failAt?: string) {
  const written: string[] = [];
  const folder = {
    supported: () => true,
    status: () => Promise.resolve({ name: "Varsheen", permission: "granted" as const }),
    pick: () => Promise.resolve("Varsheen"),
    allow: () => Promise.resolve(true),
    write: (dir: string, file: string) => {
      if (file === failAt) return Promise.reject(new Error("disk full"));
      written.push(`${dir}/${file}`);
      return Promise.resolve();
    },
  } satisfies ProofFolderTarget;
  return { folder, written };
}

function rasterizerCounting(onSpread?: (index: number) => void) {
  const counts = { rendered: 0, discarded: 0, widths: new Set<number | undefined>() };
  const rasterizer: SpreadRasterizer = {
    rasterize: (_album, index, options) => {
      onSpread?.(index);
      counts.rendered += 1;
      counts.widths.add(options.maxWidthPx);
      return Promise.resolve({});
    },
    discard: () => {
      counts.discarded += 1;
    },
  };
  return { rasterizer, counts };
}

const encode = () => Promise.resolve(new Blob(["jpeg"]));

const options = (extra: Partial<SaveProofOptions> = {}): SaveProofOptions => ({
  name: "Duyệt album – Lan",
  round: 1,
  pageWord: "Trang",
  path: "D:\\Varsheen\\Duyệt album – Lan",
  signal: { aborted: false },
  now: 5000,
  ...extra,
});

describe("saving proof images", () => {
  it("writes one image per spread into the sending's folder and records the sending", async () => {
    const { folder, written } = folderRecording();
    const { rasterizer, counts } = rasterizerCounting();
    const progress: number[] = [];
    const result = await saveVarsheenProof({ rasterizer, encode }, { kind: "folder", folder }, withSpreads(3), {
      ...options(),
      onProgress: (done) => progress.push(done),
    });
    expect(written).toEqual([
      "Duyệt album – Lan/Trang 01-02.jpg",
      "Duyệt album – Lan/Trang 03-04.jpg",
      "Duyệt album – Lan/Trang 05-06.jpg",
    ]);
    expect(result).toEqual({
      ok: true,
      proof: {
        round: 1,
        name: "Duyệt album – Lan",
        path: "D:\\Varsheen\\Duyệt album – Lan",
        savedAt: 5000,
        pages: [
          { spreadId: "s1", file: "Trang 01-02.jpg" },
          { spreadId: "s2", file: "Trang 03-04.jpg" },
          { spreadId: "s3", file: "Trang 05-06.jpg" },
        ],
      },
    });
    expect(progress).toEqual([1, 2, 3]);
    expect(counts).toEqual({ rendered: 3, discarded: 3, widths: new Set([1800]) });
  });

  it("packs a ZIP under the folder name and records no path", async () => {
    const added: string[] = [];
    const zip = { add: (name: string) => Promise.resolve(void added.push(name)) } as unknown as FileBundle;
    const result = await saveVarsheenProof(
      { rasterizer: rasterizerCounting().rasterizer, encode },
      { kind: "zip", zip },
      withSpreads(1),
      options(),
    );
    expect(added).toEqual(["Duyệt album – Lan/Trang 01-02.jpg"]);
    expect(result.ok && result.proof.path).toBeNull();
  });

  it("stopped after 4 of 10 spreads records nothing", async () => {
    const stop = new AbortController();
    const { folder, written } = folderRecording();
    const { rasterizer } = rasterizerCounting((index) => index === 4 && stop.abort());
    const result = await saveVarsheenProof(
      { rasterizer, encode },
      { kind: "folder", folder },
      withSpreads(10),
      options({ signal: stop.signal }),
    );
    expect(result).toEqual({ ok: false, reason: "cancelled" });
    expect(written).toHaveLength(4);
  });

  it("reports the page that could not be written, and an album without spreads as empty", async () => {
    const { folder } = folderRecording("Trang 03-04.jpg");
    const { rasterizer, counts } = rasterizerCounting();
    const result = await saveVarsheenProof(
      { rasterizer, encode },
      { kind: "folder", folder },
      withSpreads(3),
      options(),
    );
    expect(result).toMatchObject({ ok: false, reason: "write_failed", page: 1 });
    expect(counts.discarded).toBe(2);
    const empty = await saveVarsheenProof(
      { rasterizer, encode },
      { kind: "folder", folder },
      withSpreads(0),
      options(),
    );
    expect(empty).toEqual({ ok: false, reason: "empty" });
  });
});

describe("reading proof feedback", () => {
  const proof: AlbumVarsheenProof = {
    round: 1,
    name: "Duyệt album – Lan",
    path: null,
    savedAt: 1_000_000_000,
    pages: [
      { spreadId: "s1", file: "Trang 01-02.jpg" },
      { spreadId: "s2", file: "Trang 03-04.jpg" },
    ],
  };
  const partnerAlbum = (id: string, name: string): VarsheenAlbum => ({
    id,
    name,
    customerName: "",
    createdAt: proof.savedAt + 60_000,
    updatedAt: null,
    filesCount: 2,
    likesCount: 0,
    coverUrl: null,
    hasEdited: false,
    source: "tunnel",
  });
  const page = (id: string, fileName: string, liked: boolean, comment: string | null = null): VarsheenPhoto => ({
    id,
    fileName,
    width: null,
    height: null,
    takenAt: null,
    liked,
    recommended: false,
    comment,
    previewUrl: null,
    originalUrl: null,
    editedPreviewUrl: null,
    editedOriginalUrl: null,
  });

  function gatewayWith(albums: readonly VarsheenAlbum[], photos: Record<string, VarsheenPhotosResult>) {
    const read: string[] = [];
    const gateway = {
      albums: () => Promise.resolve({ ok: true as const, albums }),
      photos: (id: string) => {
        read.push(id);
        return Promise.resolve(photos[id] ?? { ok: false as const, reason: "not_found" as const });
      },
    } as unknown as VarsheenGateway;
    return { gateway, read };
  }

  const album = (extra: Partial<AlbumVarsheenProof> = {}): Album => ({
    ...smallAlbum(),
    varsheenProof: { ...proof, ...extra },
  });
  const reacted: VarsheenPhotosResult = {
    ok: true,
    photos: [page("1", "Trang 01-02.jpg", true), page("2", "Trang 03-04.jpg", false, "Đổi ảnh")],
  };

  it("finds the partner album by name and reads hearts and comments into a review", async () => {
    const { gateway } = gatewayWith([partnerAlbum("x", "Khác"), partnerAlbum("vs1", "duyệt album – lan")], {
      vs1: reacted,
    });
    const result = await checkVarsheenProof(gateway, album());
    expect(result).toEqual({
      ok: true,
      varsheenAlbumId: "vs1",
      reply: {
        albumId: smallAlbum().id,
        items: [
          { spreadId: "s1", ok: true, note: "" },
          { spreadId: "s2", ok: false, note: "Đổi ảnh" },
        ],
      },
    });
  });

  it("looks again by name when the stored album is gone, but not when the user chose it", async () => {
    const { gateway, read } = gatewayWith([partnerAlbum("vs2", "Duyệt album – Lan")], { vs2: reacted });
    expect((await checkVarsheenProof(gateway, album({ varsheenAlbumId: "gone" }))).ok).toBe(true);
    expect(read).toEqual(["gone", "vs2"]);
    expect(await checkVarsheenProof(gateway, album(), "gone")).toEqual({ ok: false, reason: "not_found" });
  });

  it.each([
    [
      "no album by that name",
      [partnerAlbum("x", "Khác")],
      {},
      { ok: false, reason: "choose", choices: [partnerAlbum("x", "Khác")] },
    ],
    [
      "an album without the saved pages",
      [partnerAlbum("vs1", "Duyệt album – Lan")],
      { vs1: { ok: true, photos: [page("9", "IMG_1.jpg", true)] } },
      { ok: false, reason: "wrong_album" },
    ],
    [
      "no reaction yet",
      [partnerAlbum("vs1", "Duyệt album – Lan")],
      { vs1: { ok: true, photos: [page("1", "Trang 01-02.jpg", false)] } },
      { ok: true, varsheenAlbumId: "vs1", reply: null },
    ],
    [
      "a read that fails",
      [partnerAlbum("vs1", "Duyệt album – Lan")],
      { vs1: { ok: false, reason: "not_connected" } },
      { ok: false, reason: "not_connected" },
    ],
  ] as const)("%s", async (_case, albums, photos, expected) => {
    expect(await checkVarsheenProof(gatewayWith(albums, photos).gateway, album())).toEqual(expected);
  });

  it("needs a saved sending", async () => {
    expect(await checkVarsheenProof(gatewayWith([], {}).gateway, smallAlbum())).toEqual({
      ok: false,
      reason: "not_saved",
    });
  });
});
