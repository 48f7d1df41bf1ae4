// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { encodeWithin, fitScale, isChromium, isExcludedFromShot } from "./screen-capture";

describe("fitScale", () => {
  it.each([
    [4000, 2000, 0.48],
    [1920, 1080, 1],
    [800, 600, 1],
    [1080, 2400, 0.8],
  ])("%i × %i gives %f", (width, height, scale) => {
    expect(fitScale(width, height)).toBeCloseTo(scale, 10);
  });
});

describe("isExcludedFromShot", () => {
  it("leaves out marked elements, the backdrop holding the dialog and noscript, nothing else", () => {
    document.body.innerHTML = `
      <div class="overlay" id="backdrop"><div data-bug-exclude="">dialog</div></div>
      <div class="overlay" id="other"><p>settings</p></div>
      <noscript id="ns"></noscript>
      <main id="page">text</main>`;
    const byId = (id: string) => document.getElementById(id)!;
    expect(isExcludedFromShot(byId("backdrop"))).toBe(true);
    expect(isExcludedFromShot(byId("backdrop").firstElementChild!)).toBe(true);
    expect(isExcludedFromShot(byId("ns"))).toBe(true);
    expect(isExcludedFromShot(byId("other"))).toBe(false);
    expect(isExcludedFromShot(byId("page"))).toBe(false);
    expect(isExcludedFromShot(byId("page").firstChild!)).toBe(false);
  });
});

describe("encodeWithin", () => {
  const blobOf = (bytes: number) => new Blob([new Uint8Array(bytes)]);

  it("takes the first quality that fits, shrinking after the last quality of a size", async () => {
    const tried: string[] = [];
    const shot = await encodeWithin(async (quality, scale) => {
      tried.push(`${quality}@${scale}`);
      return blobOf(quality === 0.36 && scale === 0.75 ? 1_500_000 : 1_500_001);
    });
    expect(shot.scale).toBe(0.75);
    expect(shot.blob.size).toBe(1_500_000);
    expect(tried).toHaveLength(10);
  });

  it("fails with QMR-903 after 20 encodings that do not fit", async () => {
    let count = 0;
    await expect(
      encodeWithin(async () => {
        count++;
        return blobOf(1_500_001);
      }),
    ).rejects.toMatchObject({ code: "QMR-903", detail: "ảnh chụp vẫn quá lớn sau khi nén" });
    expect(count).toBe(20);
  });
});

it.each([
  ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36", true],
  [
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.0.0 Safari/537.36",
    true,
  ],
  ["Mozilla/5.0 (X11; Linux x86_64; rv:140.0) Gecko/20100101 Firefox/140.0", false],
  [
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
    false,
  ],
])("Chromium's redraw shortcut for %s: %s", (agent, chromium) => {
  expect(isChromium(agent)).toBe(chromium);
});
