import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { addNote, addProgress, mergedFailure, removeBody } from "./my-assets-notes";

describe("mergedFailure", () => {
  it("keeps one failure as it is and merges several under the first's code", () => {
    const one = new AppError("QMR-201", "a.bmp");
    expect(mergedFailure([])).toBeNull();
    expect(mergedFailure([one])).toBe(one);
    const merged = mergedFailure([one, new AppError("QMR-302", "b.svg")]);
    expect(merged?.code).toBe("QMR-201");
    expect(merged?.detail).toBe("a.bmp · b.svg");
  });
});

describe("addNote", () => {
  it.each([
    ["nothing", { added: 0, existing: 0, animated: [] }, null],
    [
      "the same file again",
      { added: 0, existing: 1, animated: [] },
      { text: "1 ảnh đã có sẵn trong kho.", warn: false },
    ],
    [
      "an animated GIF among new files",
      { added: 2, existing: 0, animated: ["a.gif", "b.gif"] },
      {
        text: "Đã thêm 2 ảnh vào kho. Bấm vào ảnh để đặt lên trang. a.gif, b.gif: ảnh động, chỉ giữ khung hình đầu (bản in không chuyển động).",
        warn: true,
      },
    ],
  ])("%s", (_case, result, expected) => {
    expect(addNote({ ...result, failed: [] })).toEqual(expected);
  });
});

describe("addProgress and removeBody", () => {
  it("counts the file in hand and never divides by zero", () => {
    expect(addProgress(0, 3)).toEqual({ text: "Đang thêm 1/3…", fraction: 0 });
    expect(addProgress(3, 3)).toEqual({ text: "Đang thêm 3/3…", fraction: 1 });
    expect(addProgress(0, 0).fraction).toBe(0);
  });

  it("names the first five albums that use the image", () => {
    const albums = ["A", "B", "C", "D", "E", "F"].map((name) => ({ id: name, name }));
    expect(removeBody(albums)).toMatch(/^Ảnh đang dùng trong 6 album: A, B, C, D, E\. /);
    expect(removeBody([])).toMatch(/^Ảnh chưa dùng trong album nào/);
  });
});
