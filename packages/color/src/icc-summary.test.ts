import { describe, expect, it } from "vitest";
import { buildIccProfile } from "./icc-profile";
import { identifyRgbSpace, readIccSummary } from "./icc-summary";

function withHeader(colorSpace: string, tags: [string, Uint8Array][]): Uint8Array {
  const data = tags.reduce((n, [, body]) => n + body.length, 0);
  const profile = new Uint8Array(132 + tags.length * 12 + data);
  const view = new DataView(profile.buffer);
  profile.set(
    [...colorSpace].map((c) => c.charCodeAt(0)),
    16,
  );
  profile.set(
    [..."acsp"].map((c) => c.charCodeAt(0)),
    36,
  );
  view.setUint32(128, tags.length);
  let offset = 132 + tags.length * 12;
  tags.forEach(([sig, body], i) => {
    profile.set(
      [...sig].map((c) => c.charCodeAt(0)),
      132 + i * 12,
    );
    view.setUint32(136 + i * 12, offset);
    view.setUint32(140 + i * 12, body.length);
    profile.set(body, offset);
    offset += body.length;
  });
  return profile;
}

function mluc(text: string): Uint8Array {
  const body = new Uint8Array(28 + text.length * 2);
  const view = new DataView(body.buffer);
  body.set([0x6d, 0x6c, 0x75, 0x63]);
  view.setUint32(8, 1);
  view.setUint32(12, 12);
  view.setUint32(20, text.length * 2);
  view.setUint32(24, 28);
  [...text].forEach((c, i) => view.setUint16(28 + i * 2, c.charCodeAt(0)));
  return body;
}

describe("readIccSummary", () => {
  it("refuses data too short or without the profile signature", () => {
    expect(readIccSummary(new Uint8Array(131))).toBeUndefined();
    const profile = buildIccProfile("srgb");
    profile[36] = 0;
    expect(readIccSummary(profile)).toBeUndefined();
  });

  it.each([
    ["CMYK", "CMYK"],
    ["GRAY", "GRAY"],
    ["Lab ", "LAB"],
    ["YCbr", "OTHER"],
  ])("names the colour space %s as %s", (signature, name) => {
    expect(readIccSummary(withHeader(signature, []))).toEqual({ colorSpace: name, description: "" });
  });

  it("reads a version 4 description and gives no colorants when one is missing", () => {
    const summary = readIccSummary(withHeader("RGB ", [["desc", mluc("Tên hồ sơ")]]))!;
    expect(summary).toEqual({ colorSpace: "RGB", description: "Tên hồ sơ" });
    expect(identifyRgbSpace(summary)).toBeUndefined();
  });

  it("skips tag entries that point outside the data", () => {
    const profile = buildIccProfile("display-p3");
    new DataView(profile.buffer).setUint32(132 + 3 * 12 + 4, 0xfffffff0); // rXYZ offset
    expect(readIccSummary(profile)!.colorants).toBeUndefined();
  });

  it("recognises a space by its colorants, not by its name", () => {
    const renamed = buildIccProfile("adobe-rgb");
    renamed.set(
      [..."sRGB"].map((c) => c.charCodeAt(0)),
      252,
    );
    const summary = readIccSummary(renamed)!;
    expect(summary.description.startsWith("sRGB")).toBe(true);
    expect(identifyRgbSpace(summary)).toBe("adobe-rgb");
    expect(identifyRgbSpace({ ...summary, colorSpace: "CMYK" })).toBeUndefined();
  });
});
