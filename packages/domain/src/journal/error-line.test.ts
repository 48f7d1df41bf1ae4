import { describe, expect, it } from "vitest";
import { formatErrorLine, parseStackFrames } from "./error-line";

const CHROMIUM = `TypeError: x is undefined
    at drawSpread (http://127.0.0.1:4000/assets/editor-abc.js?v=2:10:20)
    at async http://127.0.0.1:4000/assets/index.js:1:2
    at Object.<anonymous> (C:\\app\\main.js:3:4)
    at new Foo (webpack://x/y.ts:5:6)`;

describe("parseStackFrames", () => {
  it("reads Chromium frames, with and without a name", () => {
    expect(parseStackFrames(CHROMIUM)).toEqual([
      { fn: "drawSpread", file: "editor-abc.js", line: 10, col: 20 },
      { fn: "", file: "index.js", line: 1, col: 2 },
      { fn: "Object.<anonymous>", file: "main.js", line: 3, col: 4 },
      { fn: "new Foo", file: "y.ts", line: 5, col: 6 },
    ]);
  });

  it("reads Gecko frames and skips other lines", () => {
    expect(parseStackFrames("draw@http://h/a.js#x:1:2\n@http://h/:3:4\nnonsense")).toEqual([
      { fn: "draw", file: "a.js", line: 1, col: 2 },
      { fn: "", file: "?", line: 3, col: 4 },
    ]);
  });

  it("stops after 20 frames", () => {
    expect(parseStackFrames(Array.from({ length: 30 }, () => "at f (a.js:1:1)").join("\n"))).toHaveLength(20);
  });
});

describe("formatErrorLine", () => {
  it("joins the head and the first three frames", () => {
    expect(formatErrorLine("TypeError", "x  is\nundefined", CHROMIUM)).toBe(
      "TypeError: x is undefined | at drawSpread (editor-abc.js:10:20) | at index.js:1:2 | at Object.<anonymous> (main.js:3:4)",
    );
  });

  it("cleans the head before cutting it, so an address split by the cut does not escape", () => {
    const message = `${"m ".repeat(90)}mail lan.nguyen@studio.example.com.vn và C:\\Users\\An\\a.png`;
    const line = formatErrorLine("Error", message);
    expect(line).not.toMatch(/lan|studio|Users/);
    expect(line).toContain("[email]");
  });

  it("names a nameless error and cuts a long head", () => {
    expect(formatErrorLine("", "boom")).toBe("Error: boom");
    expect(formatErrorLine("E", "m".repeat(300))).toHaveLength(200);
  });
});
