import { describe, expect, it } from "vitest";
import { photo, smallAlbum } from "../testing/album-fixtures";
import { addPhotos } from "./add-photos";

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
