import { describe, expect, it } from "vitest";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { unreadableOriginals } from "./unreadable-originals";

describe("unreadableOriginals", () => {
  it("names each photo once, by its file name, or by its id when the album no longer lists it", () => {
    const album = smallAlbum();
    const error = unreadableOriginals(album, [album.photos[1]!.id, "gone-id", album.photos[1]!.id]);
    expect(error.code).toBe("QMR-408");
    expect(error.detail).toBe(`${album.photos[1]!.name}, gone-id`);
  });
});
