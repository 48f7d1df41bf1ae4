// @vitest-environment jsdom
import type { Album, PhotoRef } from "@quilmora/domain";
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { YearbookPanel } from "./yearbook-panel";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const photo = (id: string, name: string): PhotoRef => ({ id, name, width: 900, height: 1200, takenAt: 0 });

const base: Album = {
  schemaVersion: 1,
  id: "a1",
  ownerId: "u1",
  name: "Kỷ yếu 12A1",
  spec: { pageWidthMm: 300, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: [photo("p-an", "Nguyen Van An.jpg"), photo("p-binh", "Tran Binh.jpg")],
  spreads: [],
  createdAt: 0,
  updatedAt: 0,
};

let root: Root | null = null;
let current: Album = base;

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

function start(album: Album, readTableFile: Services["readTableFile"] = async () => []) {
  current = album;
  let next = 0;
  const services = { readTableFile, id: () => `id${next++}` } as unknown as Services;
  function Host() {
    const [value, setValue] = useState(album);
    const mutate = (edit: (album: Album) => Album) =>
      setValue((before) => {
        current = edit(before);
        return current;
      });
    return <YearbookPanel album={value} mutate={mutate} />;
  }
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <Host />
      </ServicesCtx.Provider>,
    ),
  );
}

const q = <E extends Element = HTMLElement>(selector: string) => document.querySelector<E>(selector);
const button = (label: string) =>
  [...document.querySelectorAll("button")].find((element) => element.textContent === label)!;
const summary = () => q(".yearbook-summary")?.textContent ?? null;
const alertText = () => q('[role="alert"]')?.textContent ?? null;

function setValue(element: HTMLTextAreaElement | HTMLInputElement, value: string) {
  const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

function paste(text: string) {
  const area = q<HTMLTextAreaElement>("textarea")!;
  setValue(area, text);
  act(() => area.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
}

describe("the yearbook panel", () => {
  it("reads a pasted list when the text area loses the focus and names the pupils without a portrait", () => {
    start(base);
    expect(q<HTMLDetailsElement>("details")!.open).toBe(false);
    expect(button("Đọc danh sách").disabled).toBe(true);
    paste("Họ tên\tChức vụ\nNguyễn Văn An\tLớp trưởng\nTrần Bình\t\nLê Chi\t");
    expect(summary()).toBe("3 bạn, 2 bạn đã có ảnh thẻ. Chưa có ảnh thẻ: Lê Chi.");

    const twenty = Array.from({ length: 20 }, (_, i) => `Bạn ${i + 1}`).join("\n");
    paste(twenty);
    expect(summary()).toBe(
      "20 bạn, 0 bạn đã có ảnh thẻ. Chưa có ảnh thẻ: Bạn 1, Bạn 2, Bạn 3, Bạn 4, Bạn 5, Bạn 6, Bạn 7, Bạn 8….",
    );
  });

  it("empties the list and says so when the text holds no name", () => {
    start(base);
    paste("Nguyễn Văn An");
    expect(summary()).not.toBeNull();
    paste("1\n2\n15");
    expect(summary()).toBeNull();
    expect(alertText()).toBe("Không đọc được tên nào. Bảng cần có cột Họ tên (hoặc cột đầu là họ tên).");
    paste("Trần Bình");
    expect(alertText()).toBeNull();
  });

  it("shows a file reader's message and keeps the earlier list; the field is emptied for the next choice", async () => {
    const readTableFile = vi.fn(async (file: File) => {
      if (file.name === "big.csv") throw new Error("File quá lớn (tối đa 10 MB)");
      return [["Họ và tên"], ["Lê Chi"], ["Phạm Dũng"]];
    });
    start(base, readTableFile);
    const field = q<HTMLInputElement>('[data-testid="yearbook-file-field"]')!;
    expect(field.accept).toBe(".xlsx,.csv,.tsv,.txt");
    const choose = async (file: File) => {
      Object.defineProperty(field, "files", { value: [file], configurable: true });
      await act(async () => field.dispatchEvent(new Event("change", { bubbles: true })));
    };
    await choose(new File(["x"], "lop.xlsx"));
    expect(summary()).toBe("2 bạn, 0 bạn đã có ảnh thẻ. Chưa có ảnh thẻ: Lê Chi, Phạm Dũng.");
    await choose(new File(["x"], "big.csv"));
    expect(alertText()).toBe("File quá lớn (tối đa 10 MB)");
    expect(summary()).toContain("2 bạn");
    expect(field.value).toBe("");
  });

  it("holds the typed minimum to 1 to 20", () => {
    start(base);
    paste("Nguyễn Văn An");
    const minimum = q<HTMLInputElement>('input[type="number"]')!;
    for (const [typed, held] of [
      ["0", "1"],
      ["25", "20"],
      ["", "1"],
      ["7", "7"],
    ]) {
      setValue(minimum, typed!);
      expect(minimum.value).toBe(held);
    }
  });

  it("appends a set of portrait spreads on every press and stores the list and the minimum", () => {
    start(base);
    paste(Array.from({ length: 13 }, (_, i) => `Bạn ${i + 1}`).join("\n"));
    act(() => {
      q<HTMLSelectElement>("select")!.value = "4";
      q<HTMLSelectElement>("select")!.dispatchEvent(new Event("change", { bubbles: true }));
    });
    setValue(q<HTMLInputElement>('input[type="number"]')!, "2.6");
    act(() => button("Thêm các trang chân dung").click());
    expect(current.spreads).toHaveLength(2);
    expect(current.yearbook).toMatchObject({ min: 3 });
    expect(current.yearbook!.members).toHaveLength(13);
    expect(q('[role="status"]')!.textContent).toBe(
      "Đã thêm 2 mặt chân dung vào cuối album. Hoàn tác được trong trình sửa.",
    );
    act(() => button("Thêm các trang chân dung").click());
    expect(current.spreads).toHaveLength(4);
    expect(new Set(current.spreads.map((spread) => spread.id)).size).toBe(4);
  });

  it("opens unfolded on a stored list with the check, which changes only when pages are added again", () => {
    const withPortraits: Album = {
      ...base,
      yearbook: {
        members: [
          { id: "1", name: "Nguyen Van An" },
          { id: "2", name: "Tran Binh" },
        ],
        min: 1,
      },
    };
    start(withPortraits);
    expect(q<HTMLDetailsElement>("details")!.open).toBe(true);
    const check = () => q('[data-testid="yearbook-check"]')!.textContent;
    expect(check()).toBe(
      '2 bạn xuất hiện chưa đủ 1 lần: Nguyen Van An (0 lần), Tran Binh (0 lần). Thêm ảnh có tên file bắt đầu bằng họ tên của bạn đó (ví dụ "Nguyen Thu Lan 2.jpg") rồi đưa vào trang.',
    );
    setValue(q<HTMLInputElement>('input[type="number"]')!, "5");
    expect(check()).toContain("chưa đủ 1 lần");
    act(() => button("Thêm các trang chân dung").click());
    expect(check()).toBe(
      '2 bạn xuất hiện chưa đủ 5 lần: Nguyen Van An (1 lần), Tran Binh (1 lần). Thêm ảnh có tên file bắt đầu bằng họ tên của bạn đó (ví dụ "Nguyen Thu Lan 2.jpg") rồi đưa vào trang.',
    );
    setValue(q<HTMLInputElement>('input[type="number"]')!, "1");
    act(() => button("Thêm các trang chân dung").click());
    expect(check()).toBe("Bạn nào cũng xuất hiện ít nhất 1 lần.");
  });
});
