import { describe, expect, it } from "vitest";
import { formatBytes, originalsLine, usedPercent } from "./storage-format";

describe("storage figures", () => {
  it.each([
    [0, "vi-VN", "0 B"],
    [1023, "vi-VN", "1023 B"],
    [1536, "vi-VN", "1,5 KB"],
    [1536, "en-US", "1.5 KB"],
    [10 * 1024 * 1024, "en-US", "10 MB"],
    [-1, "en-US", "—"],
    [Number.POSITIVE_INFINITY, "en-US", "—"],
  ] as const)("%s bytes in %s read %s", (bytes, form, text) => {
    expect(formatBytes(bytes, form)).toBe(text);
  });

  it.each([
    [50, 0, 0],
    [30, 100, 30],
    [300, 100, 100],
    [Number.NaN, 100, 0],
  ])("usage %s of quota %s is %s %", (usage, quota, percent) => {
    expect(usedPercent(usage, quota)).toBe(percent);
  });

  it("says when there are no originals and counts in the number form", () => {
    const echo = (text: string, values?: Record<string, string>) => `${text}|${JSON.stringify(values ?? {})}`;
    expect(originalsLine({ link: 0, copy: 0, copyBytes: 0 }, "vi-VN", echo)).toBe("Ảnh gốc: chưa có ảnh nào.|{}");
    expect(originalsLine({ link: 1200, copy: 3, copyBytes: 1536 }, "en-US", echo)).toContain(
      '{"link":"1,200","copy":"3","size":"1.5 KB"}',
    );
  });
});
