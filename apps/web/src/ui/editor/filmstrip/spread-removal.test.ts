import { newBox, newPhoto, newTextAt, type Album, type Element } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { testAlbum } from "../commands/fake-editor";
import { applyRemoval, indexAfterRemoval, needsConfirmation, removalRequest, removalTexts } from "./spread-removal";

function albumOf(count: number, first: Element[] = []): Album {
  const album = testAlbum(count);
  const spreads = album.spreads.map((spread, index) =>
    index === 0 ? { ...spread, panes: [{ ...spread.panes[0]!, elements: first }, spread.panes[1]!] } : spread,
  );
  return { ...album, spreads };
}

const text = newTextAt("t", { text: "Lan", font: "Lora", size: 3, color: "#000000" }, 2, 10, 10);

describe("removalRequest", () => {
  it("counts photos held by frames and every other element, but not empty frames", () => {
    const album = albumOf(2, [
      newPhoto("a", "p1", 0, 0, 10, 10),
      newPhoto("b", null, 0, 0, 10, 10),
      text,
      newBox("x", "#000000"),
    ]);
    expect(removalRequest(album, "remove", "s1")).toEqual({
      kind: "remove",
      spreadId: "s1",
      index: 0,
      photos: 1,
      others: 2,
    });
  });

  it("refuses an unknown spread, and removing the only spread, but clears it", () => {
    expect(removalRequest(albumOf(2), "remove", "nope")).toBeNull();
    expect(removalRequest(albumOf(1), "remove", "s1")).toBeNull();
    expect(removalRequest(albumOf(1), "clear", "s1")).not.toBeNull();
  });

  it("asks nothing for a spread with only empty frames", () => {
    const request = removalRequest(albumOf(2, [newPhoto("b", null, 0, 0, 10, 10)]), "clear", "s1")!;
    expect(needsConfirmation(request)).toBe(false);
  });
});

describe("removalTexts", () => {
  afterEach(() => setLang("vi"));

  it.each([
    [{ photos: 3, others: 2 }, "3 ảnh và 2 chữ hoặc trang trí"],
    [{ photos: 0, others: 1 }, "1 chữ hoặc trang trí"],
    [{ photos: 4, others: 0 }, "4 ảnh"],
  ])("%j", (counts, what) => {
    const texts = removalTexts({ kind: "remove", spreadId: "s", index: 2, ...counts }, false);
    expect(texts.title).toBe("Xoá mặt trang 5–6?");
    expect(texts.body).toBe(`Mặt này đang có ${what} đã thiết kế. Nếu lỡ tay, bấm Ctrl + Z để lấy lại.`);
    expect(texts.confirm).toBe("Xoá mặt");
  });

  it("joins what the spread holds as one translated text", () => {
    setLang("en");
    const texts = removalTexts({ kind: "remove", spreadId: "s", index: 0, photos: 3, others: 2 }, false);
    expect(texts.body).toContain("has 3 photos and 2 text or decoration items in its design");
  });

  it("names clearing, and Cmd on a Mac", () => {
    const texts = removalTexts({ kind: "clear", spreadId: "s", index: 0, photos: 1, others: 0 }, true);
    expect(texts.title).toBe("Xoá trắng mặt trang 1–2?");
    expect(texts.body).toContain("Cmd + Z");
    expect(texts.confirm).toBe("Xoá trắng");
  });
});

describe("removal index", () => {
  it.each([
    // removed, current, after
    [0, 0, 0],
    [2, 5, 4],
    [5, 5, 4],
    [6, 5, 5],
    [9, 0, 0],
  ])("removing %i while %i is current leaves %i", (removed, current, after) => {
    expect(indexAfterRemoval(removed, current)).toBe(after);
  });

  it("removing spread 2 while spread 5 is current keeps showing the same spread", () => {
    const state = { album: albumOf(8) as Album, spreadIndex: 5 };
    const shown = state.album.spreads[5]!.id;
    const target = {
      get album() {
        return state.album;
      },
      get spreadIndex() {
        return state.spreadIndex;
      },
      commit: (edit: (album: Album) => Album) => void (state.album = edit(state.album)),
      setSpreadIndex: (index: number) => void (state.spreadIndex = index),
    };
    applyRemoval(target, removalRequest(state.album, "remove", "s3")!, () => "n");
    expect(state.album.spreads).toHaveLength(7);
    expect(state.album.spreads[state.spreadIndex]!.id).toBe(shown);
  });
});
