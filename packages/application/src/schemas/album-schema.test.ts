import { describe, expect, it } from "vitest";
import { fullAlbum, pane, photo, photoEl, smallAlbum, textEl } from "../../../domain/src/testing/album-fixture";
import { albumSchema } from "./album-schema";
import { checkSchema, issuePath } from "./check-schema";
import { elementSchema } from "./element-schema";

/** A copy of the small album with the value at a dotted path replaced. */
const changed = (path: string, value: unknown): unknown => {
  const album: Record<string, unknown> = structuredClone(smallAlbum()) as never;
  const keys = path.split(".");
  const last = keys.pop()!;
  const parent = keys.reduce<Record<string, unknown>>((node, key) => node[key] as Record<string, unknown>, album);
  parent[last] = value;
  return album;
};

const firstIssuePath = (value: unknown): string | undefined => {
  const checked = checkSchema(albumSchema, value);
  return checked.ok ? undefined : issuePath(checked.issues[0]!);
};

const manyElements = (count: number) => Array.from({ length: count }, (_, i) => photoEl(`e${i}`, null));

describe("albumSchema", () => {
  it("keeps every field of a complete album", () => {
    const album = fullAlbum();
    const checked = checkSchema(albumSchema, album);
    expect(checked.ok && checked.value).toEqual(album);
  });

  it("drops unknown fields at every level instead of failing", () => {
    const raw = structuredClone(smallAlbum());
    Object.assign(raw, { legacyTheme: "dark" });
    Object.assign(raw.spec, { dpi: 300 });
    Object.assign(raw.photos[0]!, { path: "C:/x.jpg" });
    const checked = checkSchema(albumSchema, raw);
    expect(checked.ok).toBe(true);
    if (!checked.ok) return;
    expect(checked.value).not.toHaveProperty("legacyTheme");
    expect(checked.value.spec).not.toHaveProperty("dpi");
    expect(checked.value.photos[0]).not.toHaveProperty("path");
  });

  const E0 = "spreads.0.panes.0.elements.0";
  const leftPane = pane("x", "left");
  it.each<[string, string, unknown, string?]>([
    ["a photo slot of 65", `${E0}.slot`, 65],
    ["a text of 2001 characters", "spreads.0.panes.1.elements.0.text", "x".repeat(2001)],
    ["a pane with 201 elements", "spreads.0.panes.0.elements", manyElements(201)],
    ["5001 photos", "photos", Array.from({ length: 5001 }, (_, i) => photo(`p_${i}`))],
    [
      "201 spreads",
      "spreads",
      Array.from({ length: 201 }, (_, i) => ({ id: `s${i}`, panes: [pane(`p${i}`, "full")] })),
    ],
    ["a spread with 3 panes", "spreads.0.panes", [leftPane, pane("b", "right"), leftPane]],
    ["a spread without panes", "spreads.0.panes", []],
    [
      "a cover spread with a left pane",
      "cover",
      { ...fullAlbum().cover, spread: { id: "c", panes: [leftPane] } },
      "cover.spread.panes.0.side",
    ],
    ["a crop zoom of 0.5", `${E0}.crop.zoom`, 0.5],
    ["an unknown element kind", `${E0}.type`, "video"],
    ["a version given as text", "schemaVersion", "1"],
    ["an empty name", "name", ""],
    ["a page width of 49 mm", "spec.pageWidthMm", 49],
    ["a page size that is not a number", "spec.pageHeightMm", Number.NaN],
    ["an infinite time", "updatedAt", Number.POSITIVE_INFINITY],
    ["a photo of zero width", "photos.0.width", 0],
    ["a photo of fractional height", "photos.0.height", 10.5],
    ["an unknown photo colour", "photos.0.color", "prophoto"],
    ["a colour name", "spreads.0.panes.1.elements.0.color", "red"],
    [
      "a short pattern tint",
      "spreads.0.panes.0.background",
      { type: "texture", assetId: "paper", tint: { ground: "#FFF", ink: "#000000" } },
      "spreads.0.panes.0.background.tint.ground",
    ],
    ["a variable with an empty name", "vars", { "": "x" }, "vars."],
  ])("refuses %s at its path", (_case, path, value, expected = path) => {
    expect(firstIssuePath(changed(path, value))).toBe(expected);
  });

  it("accepts a crop position outside 0 to 100, which has no range", () => {
    expect(checkSchema(albumSchema, changed(`${E0}.crop.x`, -20)).ok).toBe(true);
  });

  it("accepts rgb() and 3-, 6- and 8-digit colours", () => {
    for (const color of ["#abc", "#A0B1C2", "#A0B1C2FF", "rgb(1, 2, 3)", "rgba(10%,20%,30%,0.5)"]) {
      expect(checkSchema(elementSchema, textEl("t", { color } as never)).ok, color).toBe(true);
    }
  });
});

describe("elementSchema: QR codes", () => {
  const qr = (fields: Record<string, unknown>) => ({
    id: "q",
    type: "qr",
    x: 0,
    y: 0,
    w: 10,
    h: 10,
    rotation: 0,
    opacity: 1,
    locked: false,
    url: "https://example.com",
    size: 21,
    modules: "ab",
    color: "#000",
    bg: "#FFF",
    ratio: 1,
    ...fields,
  });

  it.each([
    ["an address with the scheme in capitals", { url: "HTTPS://EXAMPLE.COM/V" }, true],
    ["an ftp address", { url: "ftp://example.com" }, false],
    ["size 20", { size: 20 }, false],
    ["size 177", { size: 177 }, true],
    ["upper-case module digits", { modules: "AB" }, false],
    ["a transparent background", { bg: null }, true],
  ])("%s: valid %s", (_case, fields, valid) => {
    expect(checkSchema(elementSchema, qr(fields)).ok).toBe(valid);
  });
});
