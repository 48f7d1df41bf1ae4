import { describe, expect, it } from "vitest";
import { editThroughCover, updateElement, type Album } from "@quilmora/domain";
import { pane, smallAlbum, textEl } from "../../../domain/src/testing/album-fixture";
import { albumSchema } from "./album-schema";

describe("cover sizes after a reflow", () => {
  it("an album whose pages shrank under a big cover title still saves after an edit on the cover", () => {
    const basis = { pageWidthMm: 800, pageHeightMm: 800, spineMm: 10, wrapMm: 0 };
    const title = textEl("title", { x: 60, y: 10, w: 35, h: 30, size: 50, rotation: 0 });
    const album: Album = {
      ...smallAlbum(),
      spec: { pageWidthMm: 50, pageHeightMm: 50, binding: "flat", bleedMm: 3, safeMm: 5 },
      cover: {
        kind: "photo",
        spread: { id: "cv", panes: [pane("cvp", "full", [title])] },
        spineMm: 10,
        leafThicknessMm: 1,
        wrapMm: 0,
        basis,
      },
    };
    expect(albumSchema.safeParse(album).success).toBe(true);
    const edited = editThroughCover(
      album,
      (view) => updateElement(view, { spreadId: "cv", paneId: "cvp", elementId: "title" }, { opacity: 0.9 }),
      false,
    );
    expect(edited).not.toBe(album);
    expect(albumSchema.safeParse(edited).success).toBe(true);
  });
});
