import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { base64Encode } from "../text-codec/base64";
import { utf8Encode } from "../text-codec/utf8";
import { REVIEW_MARK } from "./review-file";
import { parseReviewReply } from "./review-reply";

const record = (extra: Record<string, unknown> = {}) => ({
  f: "quilmora-gop-y/1",
  albumId: "album1",
  from: "Lan",
  items: [
    { spreadId: "s1", ok: true, note: "" },
    { spreadId: "s2", ok: false, note: "<đổi ảnh> & 'cười'" },
  ],
  ...extra,
});
const block = (value: unknown) => REVIEW_MARK + base64Encode(utf8Encode(JSON.stringify(value)));
const wrapped = (line: string, width: number) => line.replace(new RegExp(`(.{${width}})`, "g"), "$1\n");

function failure(text: string): string {
  try {
    parseReviewReply(text, "album1");
  } catch (error) {
    if (error instanceof AppError) return `${error.code} ${error.detail}`;
    throw error;
  }
  return "read";
}

describe("parseReviewReply", () => {
  const expected = { albumId: "album1", from: "Lan", items: record().items };
  const other = block(record({ from: "Người khác" }));

  it.each([
    ["the block alone", block(record())],
    [
      "a whole chat message around it",
      `Anh ơi em gửi góp ý nè:\nDuyệt album: Cưới\n\n${block(record())}\nCảm ơn anh nhiều!`,
    ],
    ["the last of two blocks", `${other}\n\nà em sửa lại:\n${block(record())}`],
    ["line breaks inside the base64", wrapped(block(record()), 37)],
    ["Windows line breaks and indentation", `  ${wrapped(block(record()), 50).replace(/\n/g, "\r\n   ")}`],
    ["chat text right under it that is not base64", `${block(record())}\ncảm ơn`],
    ["a chat word under it that is itself base64", `${block(record())}\nThanks`],
    ["several base64-looking words after a blank line", `${wrapped(block(record()), 40)}\n\nThanks\nOK\nbye`],
    ["text after it on the same line", `${block(record())} cảm ơn anh`],
    ["base64-looking words after it on the same line", `${block(record())} Thanks a lot`],
    ["spaces a chat app put inside the base64", block(record()).replace(/(.{45})/g, "$1 ")],
  ])("reads %s", (_name, text) => {
    expect(parseReviewReply(text, "album1")).toEqual(expected);
  });

  it("leaves out an empty sender and message", () => {
    const reply = parseReviewReply(block(record({ from: "", message: "" })), "album1");
    expect(reply).toEqual({ albumId: "album1", items: record().items });
  });

  it.each([
    ["unrelated text", "Chị ơi bao giờ có album vậy?", "QMR-601 Không thấy dòng QUILMORA-GOP-Y"],
    ["a mark without a block", `${REVIEW_MARK}\ncảm ơn`, "QMR-601 Đoạn mã góp ý bị hỏng hoặc thiếu"],
    ["a block cut short", block(record()).slice(0, 60), "QMR-601 Đoạn mã góp ý bị hỏng hoặc thiếu"],
    [
      "base64 of something that is not JSON",
      REVIEW_MARK + base64Encode(utf8Encode("xin chào")),
      "QMR-601 Đoạn mã góp ý bị hỏng hoặc thiếu",
    ],
    [
      "bytes that are not UTF-8",
      REVIEW_MARK + base64Encode(Uint8Array.from([0x22, 0xff, 0x22])),
      "QMR-601 Đoạn mã góp ý bị hỏng hoặc thiếu",
    ],
    ["another album's reply", block(record({ albumId: "album2" })), "QMR-602 album2"],
  ])("refuses %s", (_name, text, outcome) => {
    expect(failure(text)).toBe(outcome);
  });

  it.each([
    ["a wrong format tag", record({ f: "quilmora-gop-y/2" })],
    ["a note past 4,000 characters", record({ items: [{ spreadId: "s1", ok: false, note: "x".repeat(4001) }] })],
    ["an item without its flag", record({ items: [{ spreadId: "s1", note: "" }] })],
  ])("refuses %s with QMR-601 and the problem", (_name, value) => {
    const outcome = failure(block(value));
    expect(outcome).toMatch(/^QMR-601 \S/);
    expect(outcome).not.toContain("Đoạn mã");
  });
});
