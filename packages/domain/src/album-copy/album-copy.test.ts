import { describe, expect, it } from "vitest";
import { album, idSequence, photoEl, textEl, pane, spread } from "../testing/album-fixture";
import { albumHasContent, cloneAlbum, stripPhotos } from "./album-copy";

describe("cloneAlbum", () => {
  const source = album({
    review: {
      receivedAt: 1,
      items: [
        { spreadId: "s2", ok: false, note: "đổi ảnh" },
        { spreadId: "gone", ok: true, note: "" },
      ],
    },
  });

  it("draws spread ids before the album id, drops review items of deleted spreads and points the rest at the copies", () => {
    const clone = cloneAlbum(source, idSequence(), 42, "  Bản sao  ");
    expect(clone.spreads.map((s) => s.id)).toEqual(["n1", "n6", "n9"]);
    expect(clone.id).toBe("n12");
    expect(clone.review!.items).toEqual([{ spreadId: "n6", ok: false, note: "đổi ảnh" }]);
    expect(clone).toMatchObject({ name: "Bản sao", createdAt: 42, updatedAt: 42, ownerId: "user-1" });
    expect(clone.photos).toEqual(source.photos);
    expect(source.spreads[0]!.id).toBe("s1");
  });

  it("keeps the source's name for a blank one and cuts a long one to 120 characters", () => {
    expect(cloneAlbum(source, idSequence(), 1, "   ").name).toBe(source.name);
    expect(cloneAlbum(source, idSequence(), 1, `${"a".repeat(119)}😀`).name).toBe("a".repeat(119));
  });
});

describe("stripPhotos and albumHasContent", () => {
  it("empties photos, slots and masks to the default crop, drops the review and adds no cover", () => {
    const emptySlot = photoEl("keep", null, 0, { crop: { x: 50, y: 40, zoom: 1 } });
    const source = album({
      review: { receivedAt: 1, items: [] },
      spreads: [
        spread(
          "s",
          pane("p", "full", [photoEl("a", "p1"), emptySlot, textEl("t", { maskPhotoId: "p1", maskSlot: 2 })]),
        ),
      ],
    });
    const next = stripPhotos(source);
    expect(next.photos).toEqual([]);
    expect(next).not.toHaveProperty("review");
    expect(next).not.toHaveProperty("cover");
    const [a, keep, t] = next.spreads[0]!.panes[0]!.elements;
    expect(a).toMatchObject({ photoId: null, crop: { x: 50, y: 40, zoom: 1 } });
    expect(keep).toBe(emptySlot);
    expect(t).toMatchObject({ maskPhotoId: null, maskSlot: 2, maskCrop: { x: 50, y: 40, zoom: 1 } });
  });

  it("finds content on any pane, and none in a new album", () => {
    expect(albumHasContent(album())).toBe(true);
    expect(albumHasContent(album({ spreads: [spread("s", pane("l", "left"), pane("r", "right"))] }))).toBe(false);
  });
});
