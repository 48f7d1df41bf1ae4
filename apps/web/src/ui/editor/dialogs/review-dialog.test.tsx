// @vitest-environment jsdom
import type { Album } from "@quilmora/domain";
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { testAlbum } from "../commands/fake-editor";
import { button, click, DialogEditor, mount } from "./dialogs.testing";
import { EditorDialogs } from "./editor-dialogs";
import { ReviewButton, ReviewNoteBar } from "./review-dialog";

afterEach(() => document.body.replaceChildren());

type Item = { spreadId: string; ok: boolean; note: string };
const block = (albumId: string, items: Item[], extra: object = {}) =>
  `QUILMORA-GOP-Y:${Buffer.from(JSON.stringify({ f: "quilmora-gop-y/1", albumId, items, ...extra })).toString("base64")}`;

/** The toolbar's button, the note bar and the open dialog, as the editor page shows them. */
function open(album: Album, panel: "review" | null = "review") {
  const editor = new DialogEditor(album, panel);
  mount({ clock: { now: () => 1_750_000_000_000 } } as never, editor, () => (
    <>
      <ReviewButton editor={editor} onClick={() => editor.setPanel("review")} />
      <ReviewNoteBar editor={editor} />
      <EditorDialogs editor={editor} />
    </>
  ));
  return editor;
}

function paste(text: string) {
  const box = document.querySelector<HTMLTextAreaElement>(".review-paste")!;
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
  act(() => {
    setter.call(box, text);
    box.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

const badge = () => document.querySelector(".review-badge")?.getAttribute("aria-label") ?? null;
const noteBar = () => document.querySelector(".review-note-bar p")?.textContent ?? null;
const dialog = () => document.querySelector('[role="dialog"]')!;

const reviewed = (items: Item[], extra: object = {}) => {
  const album = testAlbum(3);
  return { ...album, review: { receivedAt: 1, items, ...extra } };
};

describe("the client review dialog", () => {
  it("opens on the paste box, reading a reply pasted inside a chat message in one step", () => {
    const editor = open(testAlbum(3));
    expect(button("Đọc góp ý").disabled).toBe(true);
    expect(document.activeElement).toBe(document.querySelector(".review-paste"));
    const items = [
      { spreadId: "s1", ok: true, note: "" },
      { spreadId: "s2", ok: false, note: "<đổi ảnh> & 'cười'" },
      { spreadId: "s3", ok: false, note: "" },
    ];
    paste(`Chào anh, em gửi góp ý:\n${block("a1", items, { from: " Lan ", message: "Đẹp lắm" })}\ncảm ơn anh`);
    click(button("Đọc góp ý"));

    expect(editor.past).toHaveLength(1);
    expect(editor.book.review?.from).toBe("Lan");
    expect(dialog().querySelector(".review-head")!.textContent).toMatch(
      /^Nhận lúc .+ · Lan · 1 mặt đồng ý, 1 mặt cần sửa, 0 mặt đã sửa · 1 mặt khách chưa duyệt$/,
    );
    expect(dialog().querySelector(".review-message")!.textContent).toBe("Đẹp lắm");
    const rows = [...dialog().querySelectorAll(".review-row")];
    expect(rows.map((row) => row.querySelector("strong")!.textContent)).toEqual(["Trang 3–4"]);
    expect(rows[0]!.querySelector(".review-note")!.textContent).toBe("<đổi ảnh> & 'cười'");
    expect(badge()).toBe("1 mặt cần sửa");
  });

  it.each([
    ["unrelated text", "Anh ơi album đẹp quá", "QMR-601"],
    ["another album's reply", block("other", []), "QMR-602"],
  ])("keeps the album and the text on %s, with a %s note", (_name, text, code) => {
    const editor = open(testAlbum(3));
    paste(text);
    click(button("Đọc góp ý"));
    expect(editor.past).toHaveLength(0);
    expect(dialog().querySelector(".error-note")!.textContent).toContain(code);
    expect(document.querySelector<HTMLTextAreaElement>(".review-paste")!.value).toBe(text);
  });

  it.each([
    ["every spread approved", [true, true, true], "Khách đồng ý cả cuốn, không có mặt nào cần sửa."],
    ["some spreads not reviewed", [true, false, true], "Không có mặt nào cần sửa."],
  ])("shows no rows with %s", (_name, oks, sentence) => {
    open(reviewed(oks.map((ok, i) => ({ spreadId: `s${i + 1}`, ok, note: "" }))));
    expect(dialog().querySelector(".review-row")).toBeNull();
    expect(dialog().textContent).toContain(sentence);
    expect(badge()).toBeNull();
  });

  it("opens a noted spread, marks it done, clears the review and goes back to pasting", () => {
    const editor = open(reviewed([{ spreadId: "s3", ok: true, note: "Chữ to hơn" }]));
    click(dialog().querySelector<HTMLInputElement>(".review-row input")!);
    expect(editor.book.review?.items[0]?.done).toBe(true);
    expect(dialog().querySelector(".review-row.done")).not.toBeNull();
    click(button("Mở mặt này"));
    expect([editor.spreadIndex, editor.panel]).toEqual([2, null]);

    editor.setPanel("review");
    click(button("Xoá góp ý"));
    expect(editor.book.review).toBeUndefined();
    expect(document.querySelector(".review-paste")).not.toBeNull();
  });
});

describe("the client's note bar", () => {
  it("shows the current spread's note until it is done, lowering the count; undo brings both back", () => {
    const editor = open(
      reviewed([
        { spreadId: "s1", ok: false, note: "Đổi ảnh bìa" },
        { spreadId: "s2", ok: false, note: "Chữ to hơn" },
      ]),
      null,
    );
    expect(noteBar()).toBe("Đổi ảnh bìa");
    expect(badge()).toBe("2 mặt cần sửa");
    click(button("Đã sửa xong"));
    expect(noteBar()).toBeNull();
    expect(badge()).toBe("1 mặt cần sửa");
    editor.setSpreadIndex(1);
    expect(noteBar()).toBe("Chữ to hơn");
    editor.setSpreadIndex(0);
    editor.undo();
    expect(noteBar()).toBe("Đổi ảnh bìa");
    expect(badge()).toBe("2 mặt cần sửa");
    editor.setSpreadIndex(2);
    expect(noteBar()).toBeNull();
  });
});
