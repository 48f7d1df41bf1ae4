import type { Album } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { photo, smallAlbum } from "../../../domain/src/testing/album-fixture";
import { addPhotos, addPhotosBefore } from "./add-photos";

describe("addPhotos", () => {
  const album = { ...smallAlbum(), photos: [photo("b")] };

  it("appends only photos new to the album and to the batch, in order", () => {
    const next = addPhotos(album, [photo("a"), photo("b"), { ...photo("a"), name: "again.jpg" }, photo("c")]);
    expect(next.photos.map((p) => `${p.id}:${p.name}`)).toEqual(["b:b.jpg", "a:a.jpg", "c:c.jpg"]);
  });

  it("returns the very same album when nothing is new", () => {
    expect(addPhotos(album, [photo("b")])).toBe(album);
    expect(addPhotos(album, [])).toBe(album);
  });
});

describe("addPhotos at the photo cap", () => {
  it("adds only up to 5,000 photos and returns the same album when full", () => {
    const many = Array.from({ length: 4999 }, (_, i) => photo(`q${i}`));
    const nearly = { ...smallAlbum(), photos: many };
    const next = addPhotos(nearly, [photo("x"), photo("y")]);
    expect(next.photos.map((p) => p.id).slice(-2)).toEqual(["q4998", "x"]);
    expect(addPhotos(next, [photo("z")])).toBe(next);
  });
});

describe("addPhotosBefore", () => {
  const album: Album = { ...smallAlbum(), photos: [photo("x"), photo("b"), photo("d")] };
  const ids = (next: Album) => next.photos.map((p) => p.id);

  it.each([
    ["before the first later-picked photo it holds", ["b", "d"], ["x", "a", "b", "d"]],
    ["past later-picked photos the album no longer holds", ["gone", "d"], ["x", "b", "a", "d"]],
    ["at the end when it holds none of them", ["gone"], ["x", "b", "d", "a"]],
    ["at the end without any", [], ["x", "b", "d", "a"]],
  ])("puts a new photo %s", (_, before, expected) => {
    expect(ids(addPhotosBefore(album, [photo("a")], before))).toEqual(expected);
  });

  it("keeps a photo the album holds where it is, and adds nothing past the photo cap", () => {
    expect(addPhotosBefore(album, [photo("d")], ["b"])).toBe(album);
    const full = { ...smallAlbum(), photos: Array.from({ length: 5000 }, (_, i) => photo(`q${i}`)) };
    expect(addPhotosBefore(full, [photo("a")], ["q0"])).toBe(full);
  });
});
