import { describe, expect, it } from "vitest";
import { AppError } from "./app-error";

describe("AppError", () => {
  it("ends its message with the title, then the detail in round brackets when there is one", () => {
    expect(new AppError("QMR-102", "album x: name – Too small").message).toBe(
      "QMR-102: Dữ liệu album bị hỏng, không đọc được (album x: name – Too small)",
    );
    expect(new AppError("QMR-101").message).toBe("QMR-101: Không tìm thấy album này trên máy");
  });

  it("carries its name, code, catalogue entry and cause", () => {
    const cause = new Error("disk");
    const error = new AppError("QMR-302", "", { cause });
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe("AppError");
    expect(error.info.title).toBe("Chưa lưu được thay đổi");
    expect(error.cause).toBe(cause);
    expect(error.detail).toBe("");
  });
});
