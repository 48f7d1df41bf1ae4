import { describe, expect, it } from "vitest";
import { album, spread } from "../../../../../packages/domain/src/testing/album-fixture";
import { autoLayoutProps } from "./auto-layout-run";

describe("autoLayoutProps", () => {
  const spreads = (n: number) => album({ spreads: Array.from({ length: n }, (_, index) => spread(`s${index}`)) });

  it.each([
    { style: "Cơ bản tinh tế", n: 10, sent: { style: "co-ban-tinh-te", pages: "1-20" } },
    { style: "Đám cưới / Tạp chí", n: 11, sent: { style: "dam-cuoi-tap-chi", pages: "21-100" } },
    { style: "…", n: 51, sent: { style: "style", pages: "101-300" } },
  ])("sends $style over $n spreads as $sent.style, $sent.pages", ({ style, n, sent }) => {
    expect(autoLayoutProps(style, spreads(n))).toEqual(sent);
  });
});
