import { describe, expect, it } from "vitest";
import type { AlbumVarsheenLink, PhotoVarsheenMeta } from "../album/album-types";
import { album, photo } from "../testing/album-fixture";
import { varsheenPhoto as vp } from "../varsheen/varsheen.testing";
import { hasVarsheenChanges, linkVarsheenPhotos, photoComment, refreshFromVarsheen } from "./varsheen-link";

const info = (photoId: string, fileName: string, extra: { comment?: string | null; liked?: boolean } = {}) => ({
  photoId,
  fileName,
  liked: extra.liked ?? true,
  recommended: false,
  comment: extra.comment ?? null,
});

const meta = (photoId: string, extra: Partial<PhotoVarsheenMeta> = {}): PhotoVarsheenMeta => ({
  photoId,
  liked: true,
  recommended: false,
  ...extra,
});

const link: AlbumVarsheenLink = { albumId: "vs1", pick: "liked", source: "tunnel", linkedAt: 100, syncedAt: 100 };

describe("linking an import", () => {
  it("writes meta for photos matched by name in any Unicode form and case, and the link", () => {
    const base = album({ photos: [photo("p1", { name: "Hằng.JPG" }), photo("p2")] });
    const linked = linkVarsheenPhotos(
      base,
      { albumId: "vs1", pick: "liked" },
      [
        info("v1", " HẰNG.jpg ".normalize("NFD"), {
          comment: `  ${"x".repeat(2100)} `,
        }),
      ],
      500,
    );
    expect(linked.photos[0]?.varsheen).toEqual(meta("v1", { comment: "x".repeat(2000) }));
    expect(linked.photos[1]).toBe(base.photos[1]);
    expect(linked.varsheen).toEqual({ albumId: "vs1", pick: "liked", linkedAt: 500, syncedAt: 500 });
  });

  it("keeps the stored pick all, first link time and source when linking the same partner album again", () => {
    const base = album({
      photos: [
        photo("p1", { varsheen: meta("v1", { unpicked: true }) }),
        photo("p2", { varsheen: meta("old", { unpicked: true }) }),
      ],
      varsheen: { ...link, pick: "all" },
    });
    const linked = linkVarsheenPhotos(
      base,
      { albumId: "vs1", pick: "liked" },
      [info("v1", "p1.jpg"), info("v2", "p2.jpg")],
      900,
    );
    expect(linked.varsheen).toEqual({ albumId: "vs1", pick: "all", source: "tunnel", linkedAt: 100, syncedAt: 900 });
    expect(linked.photos.map((p) => p.varsheen?.unpicked)).toEqual([true, undefined]);
  });

  it("returns the same album when nothing matched a partner album already linked, and still links a new one", () => {
    const base = album({ varsheen: link });
    expect(linkVarsheenPhotos(base, { albumId: "vs1", pick: "liked" }, [info("v9", "none.jpg")], 900)).toBe(base);
    const other = linkVarsheenPhotos(base, { albumId: "vs2", pick: "all" }, [], 900);
    expect(other.varsheen).toEqual({ albumId: "vs2", pick: "all", linkedAt: 900, syncedAt: 900 });
  });

  it("matches only among the photos the import took when it says which", () => {
    const base = album({ photos: [photo("mine", { name: "IMG_1.jpg" }), photo("run", { name: "img_1.jpg" })] });
    const linked = linkVarsheenPhotos(base, { albumId: "vs1", pick: "liked" }, [info("v1", "IMG_1.jpg")], 5, ["run"]);
    expect(linked.photos.map((p) => p.varsheen?.photoId)).toEqual([undefined, "v1"]);
  });

  it("reads a photo's comment trimmed, null when blank", () => {
    expect(photoComment(photo("a", { varsheen: meta("v", { comment: " ok " }) }))).toBe("ok");
    expect(photoComment(photo("a", { varsheen: meta("v", { comment: "  " }) }))).toBeNull();
    expect(photoComment(photo("a"))).toBeNull();
  });
});

describe("comparing with the partner album", () => {
  it("returns an album without a link unchanged with nothing to report", () => {
    const base = album();
    const refresh = refreshFromVarsheen(base, [vp("x")], 5);
    expect(refresh.album).toBe(base);
    expect(hasVarsheenChanges(refresh)).toBe(false);
  });

  it("marks a deleted photo once, and reports a photo picked again", () => {
    const base = album({
      varsheen: link,
      photos: [photo("p1", { varsheen: meta("v1") }), photo("p2", { varsheen: meta("v2", { unpicked: true }) })],
    });
    const first = refreshFromVarsheen(base, [vp("v2", { fileName: "p2.jpg" })], 700);
    expect(first.unpicked).toEqual(["p1"]);
    expect(first.repicked).toEqual(["p2"]);
    expect(first.album.photos.map((p) => p.varsheen?.unpicked)).toEqual([true, undefined]);
    expect(first.album.varsheen?.syncedAt).toBe(700);
    const second = refreshFromVarsheen(first.album, [vp("v2", { fileName: "p2.jpg" })], 800);
    expect(hasVarsheenChanges(second)).toBe(false);
    expect(second.album.photos).toBe(first.album.photos);
  });

  it.each([
    ["liked", ["p1"], ["new"]],
    ["all", [], ["new", "dropped"]],
  ] as const)("with pick %s reports un-picks %j and new photos %j", (pick, unpicked, toAdd) => {
    const base = album({ varsheen: { ...link, pick }, photos: [photo("p1", { varsheen: meta("v1") }), photo("p2")] });
    const refresh = refreshFromVarsheen(
      base,
      [
        vp("v1", { liked: false }),
        vp("new", { fileName: "new.jpg" }),
        vp("dropped", { liked: false }),
        vp("same-name", { fileName: "P2.JPG" }),
      ],
      9,
    );
    expect(refresh.unpicked).toEqual(unpicked);
    expect(refresh.toAdd.map((p) => p.id)).toEqual(toAdd);
  });

  it("counts new and changed comments, not absent to empty, and keeps an unchanged photo the same object", () => {
    const base = album({
      varsheen: link,
      photos: [
        photo("p1", { varsheen: meta("v1", { comment: "old" }) }),
        photo("p2", { varsheen: meta("v2") }),
        photo("p3", { varsheen: meta("v3") }),
        photo("p4", { varsheen: meta("v4", { comment: "same" }) }),
      ],
    });
    const refresh = refreshFromVarsheen(
      base,
      [
        vp("v1", { comment: "new" }),
        vp("v2", { comment: " " }),
        vp("v3", { comment: "first" }),
        vp("v4", { comment: "same" }),
      ],
      9,
    );
    expect(refresh.comments).toBe(2);
    expect(refresh.album.photos[1]).toBe(base.photos[1]);
    expect(refresh.album.photos[3]).toBe(base.photos[3]);
  });

  it("links a photo without meta by name, never one whose meta points elsewhere", () => {
    const base = album({
      varsheen: link,
      photos: [photo("p1"), photo("p2", { varsheen: meta("gone") })],
    });
    const refresh = refreshFromVarsheen(
      base,
      [vp("v1", { fileName: "P1.jpg", liked: false }), vp("v2", { fileName: "p2.jpg" })],
      9,
    );
    expect(refresh.album.photos[0]?.varsheen).toEqual(meta("v1", { liked: false, unpicked: true }));
    expect(refresh.unpicked).toEqual(["p1", "p2"]);
    expect(refresh.toAdd).toEqual([]);
  });
});
