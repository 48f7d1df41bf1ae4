import { seededRandom } from "@quilmora/color/testing/random";
import { describe, expect, it } from "vitest";
import { testSeed } from "../testing/test-seed";
import { bugSignature, signatureFromLog } from "./signature";

describe("bugSignature", () => {
  it("gives one signature to errors that differ only in numbers, keeping a code named further in", () => {
    const a = bugSignature("[QMR-205] Không nhập được 3 of 12 photos");
    expect(a).toBe("Không nhập được # of # photos");
    expect(bugSignature("[QMR-205] Không nhập được 5 of 40 photos")).toBe(a);
    expect(bugSignature("Lỗi 1.234,5 ảnh, xem QMR-202")).toBe("Lỗi # ảnh, xem QMR-202");
  });

  it("ignores build hashes and line numbers of frames, and counts short function names by their file", () => {
    const line = (hash: string, at: string) =>
      `TypeError: x is undefined | at drawSpread (editor-${hash}.js:${at}) | at e (index-${hash}.mjs:${at}) | at Foo.bar (c.js:1:1)`;
    const first = bugSignature(line("a1b2c3d4", "10:20"));
    expect(first).toBe("TypeError: x is undefined @ drawSpread editor < index");
    expect(bugSignature(line("Zz_9-8yx", "11:2"))).toBe(first);
    // A journal line that lost its last frame to the cut still agrees.
    expect(bugSignature(line("a1b2c3d4", "1:1").split(" | ").slice(0, 3).join(" | "))).toBe(first);
    expect(bugSignature("E: y | at new Renderer (draw.tsx:1:1)")).toBe("E: y @ Renderer draw");
  });

  it.each([
    ["an uncaught prefix", "Uncaught TypeError: boom", "TypeError: boom"],
    ["an uncaught promise", "Uncaught (in promise) Error: boom", "Error: boom"],
    [
      "an older line with its frame after the head",
      "Error: boom at loadAlbum (album-12345678.js:3:4)",
      "Error: boom @ loadAlbum album",
    ],
    [
      "ids and addresses",
      "Không tải 0a1b2c3d4e5f6a7b từ https://x.vn/a/b?c=1 (3f2504e0-4f89-11d3-9a0c-0305e82c3301)",
      "Không tải <id> từ <url> (<id>)",
    ],
    ["a drive path", String.raw`ENOENT C:\Users\An\Ảnh\a.jpg lần 12`, "ENOENT [đường dẫn] lần #"],
    ["a card path", "ENOENT /media/an/SD CARD/DCIM lần 12", "ENOENT [đường dẫn] lần #"],
  ])("normalises %s", (_case, line, signature) => {
    expect(bugSignature(line)).toBe(signature);
  });

  it.each([["x"], [""], ["[QMR-902] "], ["Uncaught 1"]])("gives null for %j", (line) => {
    expect(bugSignature(line)).toBeNull();
  });

  it("cuts the head to 160 characters and the whole to 240", () => {
    const long = bugSignature(
      `Error: ${"word ".repeat(80)} | at renderSpread${"x".repeat(50)} (a.js:1:1) | at drawPageBackground${"y".repeat(50)} (b.js:1:1)`,
    );
    expect(long?.split(" @ ")[0]).toHaveLength(160);
    expect(long).toHaveLength(240);
  });

  it("agrees on random errors that differ only in numbers, ids, paths and build hashes", () => {
    const seed = testSeed("SIGNATURE_SEED");
    const random = seededRandom(seed);
    const digits = (n: number) => Array.from({ length: n }, () => Math.floor(random() * 10)).join("");
    const hex = (n: number) => digits(n).replace(/^./, "a");
    const hash = () => Array.from({ length: 8 }, () => "abcdefgh0123456789_-"[Math.floor(random() * 20)]).join("");
    const fill = () => ({
      n: digits(1 + Math.floor(random() * 6)),
      id: random() < 0.5 ? hex(16) : `${hex(8)}-${digits(4)}-${digits(4)}-${digits(4)}-${hex(12)}`,
      path: [
        String.raw`C:\Users\u${digits(3)}\Ảnh ${digits(2)}\a.jpg`,
        `/home/u${digits(3)}/x`,
        `/media/u${digits(2)}/SD/a`,
      ][Math.floor(random() * 3)],
      hash: hash(),
      line: `${digits(3)}:${digits(2)}`,
    });
    const templates = [
      (v: ReturnType<typeof fill>) =>
        `[QMR-304] Không lưu album ${v.id}: còn ${v.n} trang | at saveAlbum (album-${v.hash}.js:${v.line})`,
      (v: ReturnType<typeof fill>) =>
        `Uncaught Error: không đọc được ${v.path} sau ${v.n} lần | at readPhoto (photos-${v.hash}.js:${v.line}) | at r (index-${v.hash}.js:${v.line})`,
      (v: ReturnType<typeof fill>) =>
        `RangeError: Invalid array length ${v.n} at drawSpread (editor-${v.hash}.js:${v.line})`,
    ];
    for (let round = 0; round < 200; round += 1) {
      const template = templates[round % templates.length];
      if (template === undefined) continue;
      const a = template(fill());
      const b = template(fill());
      expect(bugSignature(a), `seed ${seed}, round ${round}: ${a} / ${b}`).toBe(bugSignature(b));
      expect(bugSignature(a)).not.toBeNull();
    }
  });
});

describe("signatureFromLog", () => {
  it("takes the newest fault even when newer errors follow, else the newest error", () => {
    const log = [
      "10:00:00 U Error: older fault",
      "10:00:01 P TypeError: newest fault 3 | at loadAlbum (album.js:1:2)",
      "10:00:02 E [QMR-507] later error",
      "10:00:03 W warning",
    ].join("\n");
    expect(signatureFromLog(log)).toBe("TypeError: newest fault # @ loadAlbum album");
    expect(signatureFromLog("10:00:00 E [QMR-507] one\n10:00:01 E [QMR-902] two 2")).toBe("two #");
    expect(signatureFromLog("10:00:00 E x\n10:00:01 E [QMR-901] screen broke")).toBe("screen broke");
  });

  it.each([
    ["only warnings", "10:00:00 W careful\n10:00:01 W again"],
    ["noise only", "10:00:00 P TypeError: Failed to fetch"],
    ["no journal lines", "--- phiên trước ---\nrandom text"],
  ])("gives null for %s", (_case, log) => {
    expect(signatureFromLog(log)).toBeNull();
  });

  it("skips noise and reads lines with surrounding spaces", () => {
    expect(signatureFromLog("  10:00:00 U Error: real one  \n10:00:01 U Script error.")).toBe("Error: real one");
  });
});
