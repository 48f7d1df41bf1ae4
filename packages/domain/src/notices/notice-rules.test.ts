import { describe, expect, it } from "vitest";
import { linkifyParts, noticeBadge, safeNoticeUrl } from "./notice-rules";

describe("noticeBadge", () => {
  it.each([
    [-1, ""],
    [0, ""],
    [1, "1"],
    [9, "9"],
    [10, "9+"],
    [250, "9+"],
  ])("%d reads %j", (unread, text) => {
    expect(noticeBadge(unread)).toBe(text);
  });
});

describe("safeNoticeUrl", () => {
  it.each([
    ["a javascript: address", "javascript:alert(1)"],
    ["a data: address", "data:text/html,<b>x</b>"],
    ["a relative path", "/tai-xuong"],
    ["a scheme-relative address", "//quilmora.vn"],
    ["an address with a space", "https://quilmora.vn/a b"],
    ["a user name before the host", "https://quilmora.vn@evil.test/"],
    ["a user name and password", "https://a:b@evil.test"],
    ["no host", "https:///path"],
    ["a control character", "https://quilmora.vn/\u0007"],
    ["a quote", 'https://quilmora.vn/"x'],
    ["a backslash in the host", "https://evil.test\\@quilmora.vn"],
    ["501 characters", `https://q.vn/${"a".repeat(488)}`],
    ["no text", 42],
  ])("refuses %s", (_case, value) => {
    expect(safeNoticeUrl(value)).toBeNull();
  });

  it.each([
    ["a path, query and fragment", "https://quilmora.vn/tin/1?x=1&y=2#doan", "https://quilmora.vn/tin/1?x=1&y=2#doan"],
    ["a port and upper-case scheme", "HTTP://127.0.0.1:8080", "HTTP://127.0.0.1:8080"],
    ["an @ after the host", "https://quilmora.vn/u/@an", "https://quilmora.vn/u/@an"],
    ["surrounding spaces, trimmed", "  https://quilmora.vn/  ", "https://quilmora.vn/"],
    ["500 characters", `https://q.vn/${"a".repeat(487)}`, `https://q.vn/${"a".repeat(487)}`],
  ])("accepts %s", (_case, value, url) => {
    expect(safeNoticeUrl(value)).toBe(url);
  });
});

describe("linkifyParts", () => {
  const text = (value: string) => ({ kind: "text", value });
  const link = (value: string) => ({ kind: "link", value });

  it.each([
    [
      "an address ending a sentence",
      "Xem https://quilmora.vn/tin.",
      [text("Xem "), link("https://quilmora.vn/tin"), text(".")],
    ],
    [
      "an address in brackets",
      "(https://a.vn/x), rồi https://b.vn?",
      [text("("), link("https://a.vn/x"), text("), rồi "), link("https://b.vn"), text("?")],
    ],
    ["an address alone", "https://a.vn", [link("https://a.vn")]],
    ["a javascript: text stays text", "bấm javascript:alert(1) nhé", [text("bấm javascript:alert(1) nhé")]],
    ["a refused address joins the text around it", "a https://x@evil.test b", [text("a https://x@evil.test b")]],
    ["markup stays outside the address", "<a>https://a.vn/x</a>", [text("<a>"), link("https://a.vn/x"), text("</a>")]],
    ["a trailing ellipsis", "https://a.vn/x…", [link("https://a.vn/x"), text("…")]],
    ["nothing", "", []],
  ])("%s", (_case, input, parts) => {
    expect(linkifyParts(input)).toEqual(parts);
  });
});
