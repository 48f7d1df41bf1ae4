// @vitest-environment jsdom
import { takeSnapshot } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import { testAlbum } from "../commands/fake-editor";
import { button, click, DialogEditor, MemorySnapshots, mount, settle } from "./dialogs.testing";
import { EditorDialogs } from "./editor-dialogs";

vi.mock("../../views/spread-canvas", () => ({ SpreadCanvas: () => null }));

let now = 1_750_000_000_000;
let serial = 0;
const deps = { id: () => (serial++).toString(16).padStart(16, "0"), clock: { now: () => now } };

afterEach(() => document.body.replaceChildren());

async function open(store: MemorySnapshots, album: Album) {
  const editor = new DialogEditor(album, "history");
  const view = mount({ dataSafety: { snapshots: store, snapshotDeps: deps } } as never, editor, () => (
    <EditorDialogs editor={editor} />
  ));
  await settle();
  return { editor, view };
}

const rows = () => [...document.querySelectorAll(".history-row")].map((row) => row.textContent);

describe("the history dialog", () => {
  it("lists the versions newest first with their reason, pages and photos", async () => {
    const store = new MemorySnapshots();
    const album = testAlbum(2);
    await takeSnapshot(store, album, "daily", deps);
    now += 60_000;
    await takeSnapshot(store, testAlbum(3), "export", deps);
    await open(store, album);
    const listed = rows();
    expect(listed).toHaveLength(2);
    expect(listed[0]).toContain("Trước khi xuất bản in");
    expect(listed[0]).toContain("6 trang · 1 ảnh");
    expect(listed[1]).toContain("Bản đầu ngày");
    expect(listed[1]).toContain("4 trang");
  });

  it("says so when there is no version yet", async () => {
    await open(new MemorySnapshots(), testAlbum());
    expect(document.body.textContent).toContain("Chưa có bản lưu nào.");
  });

  it("goes back in one undo step, keeping the present as a version that then heads the list", async () => {
    const store = new MemorySnapshots();
    const old = testAlbum(1);
    await takeSnapshot(store, old, "daily", deps);
    now += 60_000;
    const present = { ...testAlbum(3), name: "Bản đang sửa" };
    const { editor, view } = await open(store, present);
    editor.spreadIndex = 2;
    click(button(/^Quay về bản lúc /));
    expect(button(/^Quay về bản lúc /).textContent).toBe("Đang mở…");
    expect(button(/^Quay về bản lúc /).disabled).toBe(true);
    await settle();

    expect(editor.book.spreads).toHaveLength(1);
    expect(editor.book.name).toBe(old.name);
    expect(editor.book.id).toBe(present.id);
    expect(editor.spreadIndex).toBe(0);
    expect(editor.panel).toBeNull();
    expect(editor.messages[0]).toMatch(/^Đã quay về bản lúc .+ Bấm Hoàn tác \(Ctrl \+ Z\)/);

    editor.undo();
    expect(editor.book).toBe(present);
    view.unmount();
    await open(store, editor.book);
    expect(rows()[0]).toContain("Trước khi quay về bản cũ");
    expect(rows()).toHaveLength(2);
  });

  it("shows a store that cannot be listed as QMR-103 over an empty list", async () => {
    const store = new MemorySnapshots();
    store.failList = new Error("blocked");
    await open(store, testAlbum());
    const note = document.querySelector(".error-note")!;
    expect(note.textContent).toContain("QMR-103");
    expect(note.textContent).toContain("đọc lịch sử album");
    expect(document.querySelector(".history-row")).toBeNull();
  });

  it("keeps the album and the dialog when the version is damaged, with QMR-105 naming it", async () => {
    const store = new MemorySnapshots();
    await takeSnapshot(store, testAlbum(1), "daily", deps);
    const [row] = store.rows.values();
    store.rows.set(row!.info.id, { info: row!.info, album: { broken: true } });
    const album = testAlbum(3);
    const { editor } = await open(store, album);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    click(button(/^Quay về bản lúc /));
    await settle();
    expect(editor.book).toBe(album);
    expect(editor.panel).toBe("history");
    const note = document.querySelector(".error-note")!;
    expect(note.textContent).toContain("QMR-105");
    expect(error).toHaveBeenCalledWith(expect.stringContaining("[QMR-105]"), expect.anything());
    expect(button(/^Quay về bản lúc /).disabled).toBe(false);
    error.mockRestore();
  });
});
