import { describe, expect, it } from "vitest";
import type { Album } from "../album/album-types";
import { album, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import { removePhoto, replacePhoto, setPhotoFavorite, unusedPhotos } from "./photo-edits";

const withCover = (value: Album): Album => ({
  ...value,
  cover: {
    kind: "photo",
    spread: spread("cv", pane("cvp", "full", [photoEl("ce", "p1"), textEl("ct", { maskPhotoId: "p1" })])),
    leafThicknessMm: 0.5,
    wrapMm: 15,
    basis: { pageWidthMm: 300, pageHeightMm: 200, spineMm: 10, wrapMm: 15 },
  },
});

const shown = (value: Album) =>
  [...value.spreads, ...(value.cover ? [value.cover.spread] : [])].flatMap((s) =>
    s.panes.flatMap((p) =>
      p.elements.map((e) => (e.type === "photo" ? e.photoId : e.type === "text" ? e.maskPhotoId : null)),
    ),
  );

describe("replacePhoto", () => {
  it("onto a photo already in the album leaves one entry, points every slot at it and carries the favourite mark", () => {
    const before = withCover(album({ photos: [photo("p1", { favorite: true }), photo("p2"), photo("p3")] }));
    const next = replacePhoto(before, "p1", photo("p2"));
    expect(next.photos.map((p) => `${p.id}${p.favorite ? "*" : ""}`)).toEqual(["p2*", "p3"]);
    expect(shown(next)).toEqual(["p2", null, "p2", "p2", "p2"]);
  });

  it("puts a new version in the old one's place, slots, crops and favourite kept", () => {
    const before = album({ photos: [photo("p1"), photo("p2", { favorite: true }), photo("p3")] });
    const next = replacePhoto(before, "p2", photo("p9", { name: "edited.jpg" }));
    expect(next.photos.map((p) => `${p.id}${p.favorite ? "*" : ""}`)).toEqual(["p1", "p9*", "p3"]);
    expect(next.spreads[1]!.panes[0]!.elements[0]).toMatchObject({ photoId: "p9", crop: { x: 30, y: 60, zoom: 1.5 } });
  });

  it("returns the same album for equal ids or an unknown old photo", () => {
    const before = album();
    expect(replacePhoto(before, "p1", photo("p1"))).toBe(before);
    expect(replacePhoto(before, "zz", photo("p9"))).toBe(before);
  });
});

describe("removePhoto", () => {
  it("empties its slots on the spreads and the cover, crops kept, and clears its letter masks", () => {
    const next = removePhoto(withCover(album()), "p1");
    expect(next.photos.map((p) => p.id)).toEqual(["p2", "p3"]);
    expect(shown(next)).toEqual([null, null, "p2", null, null]);
    expect(next.cover!.spread.panes[0]!.elements[0]).toMatchObject({
      photoId: null,
      crop: { x: 30, y: 60, zoom: 1.5 },
    });
  });
});

describe("setPhotoFavorite and unusedPhotos", () => {
  it("sets and removes the mark, and returns the same album when nothing changes", () => {
    const before = album();
    const marked = setPhotoFavorite(before, ["p2", "zz"], true);
    expect(marked.photos[1]).toEqual(photo("p2", { favorite: true }));
    expect(setPhotoFavorite(marked, ["p2"], true)).toBe(marked);
    expect(setPhotoFavorite(marked, ["p2"], false).photos[1]).not.toHaveProperty("favorite");
    expect(setPhotoFavorite(before, ["p1"], false)).toBe(before);
  });

  it("counts photos used only in letters or on the cover as unused", () => {
    const value = withCover(
      album({ spreads: [spread("s", pane("p", "full", [photoEl("a", "p2"), textEl("t", { maskPhotoId: "p3" })]))] }),
    );
    expect(unusedPhotos(value)).toEqual(["p1", "p3"]);
  });
});
