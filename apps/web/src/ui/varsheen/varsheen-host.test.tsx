// @vitest-environment jsdom
import {
  NO_LEFTOVERS,
  addPhotos,
  importBegun,
  importEnded,
  type VarsheenImportResult,
  type VarsheenPhotosResult,
} from "@quilmora/application";
import type { Album, PhotoRef, VarsheenPhoto } from "@quilmora/domain";
import { useEffect, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { click, fakeGateway, mount, partnerPhoto, settle, type Mounted } from "./fakes.testing";
import { arrivalLayout, readArrival, VarsheenHostNotes, type ArrivalLayout } from "./varsheen-host";
import { memoryImportLeftovers } from "../../infrastructure/albums/import-leftovers.testing";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
  leftovers = memoryImportLeftovers();
  origins = [];
});

const NOW = 1_800_000_000_000;
const MINUTE = 60_000;

function album(patch: Partial<Album> = {}): Album {
  return {
    schemaVersion: 1,
    id: "a1",
    ownerId: "me",
    name: "Tuấn & Hằng",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [],
    spreads: [],
    createdAt: 1,
    updatedAt: 1,
    ...patch,
  };
}

const ref = (name: string, patch: Partial<PhotoRef> = {}): PhotoRef => ({
  id: `ph-${name}`,
  name,
  width: 100,
  height: 100,
  takenAt: 1,
  ...patch,
});

/** The host's album with the edits the notes make; `shown` exposes it to the test. */
let shown: Album;
/** The album's import record, as the page last left it. */
let leftovers = memoryImportLeftovers();
/** Where each batch handed to the import came from. */
let origins: unknown[] = [];

function Host({ start, onArrival }: { start: Album; onArrival?: (layout: ArrivalLayout) => void }) {
  const [current, setCurrent] = useState(start);
  useEffect(() => {
    shown = current;
  });
  return (
    <VarsheenHostNotes
      album={current}
      apply={(edit) => setCurrent((value) => edit(value))}
      importFiles={async (files, { from }) => {
        origins.push(from);
        // Content decides the id, as in the page's store: the same file twice is one photo.
        const photos = files.map((file) => ref(file.name));
        setCurrent((value) => addPhotos(value, photos));
        return { photos, failed: [] };
      }}
      {...(onArrival ? { onArrival } : {})}
    />
  );
}

async function host(
  start: Album,
  photos: readonly VarsheenPhoto[],
  path = "/album/a1/anh",
  onArrival?: (layout: ArrivalLayout) => void,
) {
  const { gateway, answers } = fakeGateway({ photos: { ok: true, photos } as VarsheenPhotosResult });
  const downloads: string[] = [];
  const services = {
    varsheen: gateway,
    importLeftovers: leftovers,
    varsheenDownloader: {
      download: vi.fn(async (url: string, fileName: string) => {
        downloads.push(url);
        return new File([fileName], fileName, { type: "image/jpeg" });
      }),
    },
    clock: { now: () => NOW },
  };
  mounted = await mount(<Host start={start} {...(onArrival ? { onArrival } : {})} />, services, { path });
  await settle();
  return { gateway, answers, downloads };
}

const linked = (syncedAt: number, pick: "liked" | "all" = "liked"): Partial<Album> => ({
  varsheen: { albumId: "p7", pick, linkedAt: 1, syncedAt },
});

describe("arrival from the new-album page", () => {
  it("imports once from the address keys, removes them, links the photos and lays out a whole import", async () => {
    const layOut = vi.fn();
    const photos = [partnerPhoto("IMG_1", { comment: "  sáng hơn " }), partnerPhoto("IMG_2", { recommended: true })];
    const { gateway } = await host(album(), photos, "/album/a1/anh?varsheen=p7&lay=all&nguon=tunnel&dan=1&x=2", layOut);
    expect(mounted!.location()).toBe("/album/a1/anh?x=2");
    expect(gateway.photos).toHaveBeenCalledExactlyOnceWith("p7", "all");
    expect(shown.photos.map((photo) => [photo.name, photo.varsheen])).toEqual([
      ["IMG_1.jpg", { photoId: "IMG_1", liked: true, recommended: false, comment: "sáng hơn" }],
      ["IMG_2.jpg", { photoId: "IMG_2", liked: true, recommended: true }],
    ]);
    expect(shown.varsheen).toEqual({ albumId: "p7", pick: "all", source: "tunnel", linkedAt: NOW, syncedAt: NOW });
    expect(mounted!.text()).toContain("Đã lấy 2 ảnh từ Varsheen. (2 bản gốc)");
    expect(layOut.mock.calls).toEqual([["run"]]);
  });

  it("does not lay out when a photo had no address, and names the fix", async () => {
    const layOut = vi.fn();
    const photos = [partnerPhoto("IMG_1"), partnerPhoto("IMG_2", { originalUrl: null })];
    await host(album(), photos, "/album/a1/anh?varsheen=p7&dan=1", layOut);
    expect(shown.photos).toHaveLength(1);
    expect(mounted!.text()).toContain("1 ảnh chưa lấy được: thư mục Google Drive chưa chia sẻ công khai");
    expect(layOut.mock.calls).toEqual([["skip"]]);
  });

  it("keeps a photo of the user's that only shares a name out of the link", async () => {
    const own = ref("IMG_1.jpg", { id: "mine" });
    await host(album({ photos: [own] }), [partnerPhoto("IMG_1")], "/album/a1/anh?varsheen=p7", () => undefined);
    expect(shown.photos.map((photo) => [photo.id, photo.varsheen?.photoId])).toEqual([
      ["mine", undefined],
      ["ph-IMG_1.jpg", "IMG_1"],
    ]);
  });
});

describe("the layout an arrival asks for", () => {
  /** An import's outcome with only what the decision reads; `failed` and `unreachable` are counts of names. */
  const result = ({ downloaded = 3, cancelled = false, failed = 0, unreachable = 0 } = {}) =>
    ({
      ok: true,
      downloaded,
      cancelled,
      failed: Array.from({ length: failed }, (_, i) => ({ name: `f${i}.jpg` })),
      unreachable: Array.from({ length: unreachable }, (_, i) => `u${i}.jpg`),
    }) as unknown as VarsheenImportResult;

  it.each([
    ["a whole download", "dan=1", result(), "run"],
    ["a stopped download", "dan=1", result({ cancelled: true }), "skip"],
    ["a download with a failed photo", "dan=1", result({ failed: 1 }), "skip"],
    ["a download with a photo without address", "dan=1", result({ unreachable: 1 }), "skip"],
    ["a download that fetched nothing", "dan=1", result({ downloaded: 0, unreachable: 2 }), null],
    ["a failed listing", "dan=1", { ok: false, reason: "network" } as VarsheenImportResult, null],
    ["no layout asked for", "dan=0", result(), null],
  ])("%s with %s: %s", (_, dan, r, layout) => {
    expect(arrivalLayout(readArrival(`?varsheen=p7&${dan}`)!, r)).toBe(layout);
  });
});

describe("keeping a linked album in step", () => {
  const start = () =>
    album({
      ...linked(NOW - 2 * MINUTE),
      photos: [
        ref("IMG_1.jpg", { varsheen: { photoId: "IMG_1", liked: true, recommended: false } }),
        ref("IMG_2.jpg", { varsheen: { photoId: "IMG_2", liked: true, recommended: false } }),
      ],
    });

  it("marks an un-picked photo without removing it, and gets newly picked photos on request", async () => {
    const photos = [
      partnerPhoto("IMG_1", { liked: false }),
      partnerPhoto("IMG_2", { comment: "bỏ bớt người" }),
      partnerPhoto("IMG_3"),
    ];
    const { gateway, downloads } = await host(start(), photos);
    expect(gateway.photos).toHaveBeenCalledExactlyOnceWith("p7", "all");
    expect(shown.photos.map((photo) => photo.varsheen?.unpicked ?? false)).toEqual([true, false]);
    expect(shown.photos[1]?.varsheen?.comment).toBe("bỏ bớt người");
    expect(shown.varsheen?.syncedAt).toBe(NOW);
    expect(mounted!.text()).toContain(
      "Khách vừa đổi trên Varsheen: chọn thêm 1 ảnh, bỏ chọn 1 ảnh, 1 góp ý mới. Ảnh bị bỏ chọn vẫn ở trong album, có dấu trái tim vỡ.",
    );
    await click(mounted!.button("Lấy 1 ảnh mới"));
    await settle();
    expect(downloads).toEqual(["https://img.varsheen.test/IMG_3.jpg"]);
    expect(shown.photos.map((photo) => photo.name)).toEqual(["IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"]);
    expect(shown.varsheen?.pick).toBe("liked");
    expect(mounted!.text()).toContain("Khách vừa đổi trên Varsheen: bỏ chọn 1 ảnh, 1 góp ý mới.");
    expect(mounted!.button("Lấy 1 ảnh mới")).toBeUndefined();
  });

  it("asks nothing within 2 minutes of the last comparison", async () => {
    const { gateway } = await host(album({ ...start(), ...linked(NOW - 2 * MINUTE + 1) }), []);
    expect(gateway.photos).not.toHaveBeenCalled();
  });

  it("shows nothing when the comparison fails or finds no change", async () => {
    const { gateway } = await host(start(), [partnerPhoto("IMG_1"), partnerPhoto("IMG_2")]);
    expect(gateway.photos).toHaveBeenCalledOnce();
    expect(mounted!.text()).not.toContain("Khách vừa đổi");
    mounted!.unmount();
    const failing = fakeGateway({ photos: { ok: false, reason: "unavailable" } });
    mounted = await mount(<Host start={start()} />, {
      varsheen: failing.gateway,
      clock: { now: () => NOW },
      importLeftovers: memoryImportLeftovers(),
    });
    await settle();
    expect(shown.photos.every((photo) => !photo.varsheen?.unpicked)).toBe(true);
    expect(mounted.text()).toBe("/album");
  });
});

describe("a partner download cut short", () => {
  it("names the partner download as the way to get its files again, which fetches them with the run's pick", async () => {
    const from = { albumId: "p7", pick: "all", source: "tunnel" } as const;
    const files = ["IMG_1.jpg", "IMG_2.jpg"].map((name) => ({ name, size: 9, modified: 1 }));
    leftovers.write("me", "a1", importEnded(importBegun(NO_LEFTOVERS, { id: "b1", files, from }), "b1"));
    const { gateway } = await host(album(), [partnerPhoto("IMG_1"), partnerPhoto("IMG_2")]);
    const note = () => document.querySelector(".partner-leftovers");
    expect(note()?.querySelector(".error-note-title")?.textContent).toBe("2 ảnh lấy từ Varsheen chưa được nhập");
    expect(note()?.textContent).not.toContain("Chọn lại ảnh");
    const again = [...note()!.querySelectorAll("button")].find((b) => b.textContent === "Lấy lại từ Varsheen")!;
    await click(again);
    await settle();
    expect(gateway.photos).toHaveBeenCalledExactlyOnceWith("p7", "all");
    expect([shown.photos.map((photo) => photo.name), origins]).toEqual([["IMG_1.jpg", "IMG_2.jpg"], [from]]);
  });
});
