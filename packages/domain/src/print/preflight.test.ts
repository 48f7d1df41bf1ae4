import { describe, expect, it } from "vitest";
import type { Album } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { album, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import { personalImageCheck, type PersonalAssetLookup } from "../personal-assets/personal-asset-rules";
import { issuesBySpread, preflight, type PersonalImageCheck } from "./preflight";

const whole = { x: 0, y: 0, w: 100, h: 100, crop: { x: 50, y: 40, zoom: 1 } };
const photos = [
  photo("sharp"),
  photo("small", { width: 800, height: 600, name: "nho.jpg" }),
  photo("soft", { width: 2000, height: 1333, name: "mem.jpg" }),
  photo("cmyk", { color: "cmyk", name: "in.jpg" }),
];
const logo: Element = {
  id: "logo",
  type: "asset",
  assetId: "f".repeat(64),
  name: "logo.png",
  ratio: 1,
  shadow: false,
  x: 10,
  y: 10,
  w: 20,
  h: 30,
  rotation: 0,
  opacity: 1,
  locked: false,
};

function codes(a: Album, check?: PersonalImageCheck) {
  return preflight(a, check).issues.map((issue) => `${issue.spreadIndex} ${issue.code} ${issue.message}`);
}

describe("preflight", () => {
  it("reports empty, missing, low-resolution and CMYK photos, each message once per spread", () => {
    const a = album({
      photos,
      spreads: [
        spread(
          "s0",
          pane("l", "left", [
            photoEl("empty", null, 0, whole),
            photoEl("blurred-empty", null, 0, { ...whole, blur: 2 }),
            photoEl("gone", "deleted-photo"),
            photoEl("small-1", "small", 0, whole),
            photoEl("small-2", "small", 0, { ...whole, crop: { x: 20, y: 80, zoom: 1 } }),
          ]),
          pane("r", "right", [
            photoEl("soft", "soft", 0, whole),
            photoEl("cmyk", "cmyk", 0, { x: 10, w: 10, h: 10 }),
            photoEl("blurred-small", "small", 0, { ...whole, blur: 1, crop: { x: 50, y: 50, zoom: 3 } }),
          ]),
        ),
        spread("s1", pane("f", "full", [photoEl("cmyk-again", "cmyk", 0, { x: 10, w: 5, h: 10 })])),
      ],
    });
    expect(codes(a)).toEqual([
      "0 PF-101 Còn ô ảnh trống, khi in sẽ là ô trắng",
      "0 PF-201 Mất ảnh gốc của một ô ảnh (ảnh đã bị xoá khỏi máy)",
      '0 PF-102 Ảnh "nho.jpg" bị phóng to quá (68 PPI), in sẽ mờ. Thu nhỏ ô ảnh hoặc giảm độ phóng',
      '0 PF-103 Ảnh "mem.jpg" hơi thiếu nét (169 PPI), in có thể hơi mềm',
      '0 PF-104 Ảnh "in.jpg" dùng hệ màu CMYK, màu in có thể lệch. Nên chuyển ảnh sang RGB rồi thêm lại',
    ]);
    const result = preflight(a);
    expect(result.minPpi).toBe(68);
    expect(result.issues[1]).toMatchObject({ level: "error", template: expect.stringContaining("Mất ảnh gốc") });
    expect(result.issues[2]!.params).toEqual({ name: "nho.jpg", ppi: 68 });
  });

  it("gives a minimum of 0 when no photo frame was looked at", () => {
    expect(preflight(album({ spreads: [spread("s", pane("f", "full", [photoEl("e", null)]))] })).minPpi).toBe(0);
  });

  it("warns of photos across the gutter of single sheets, blurred ones too, but not on lay-flat books", () => {
    const across = (binding: "flat" | "sheet") =>
      album({
        photos,
        spec: { ...album().spec, binding },
        spreads: [
          spread(
            "s",
            pane("f", "full", [
              photoEl("a", "sharp", 0, { x: 40, w: 20 }),
              photoEl("b", "soft", 0, { x: 40, w: 20, blur: 3 }),
              photoEl("c", "sharp", 0, { x: 49, w: 1.4 }),
            ]),
          ),
        ],
      });
    expect(codes(across("sheet")).filter((line) => line.includes("PF-106"))).toEqual([
      '0 PF-106 Ảnh "sharp.jpg" vắt qua gáy, in tờ rời sẽ bị cắt đôi',
      '0 PF-106 Ảnh "mem.jpg" vắt qua gáy, in tờ rời sẽ bị cắt đôi',
    ]);
    expect(codes(across("flat")).some((line) => line.includes("PF-106"))).toBe(false);
  });

  it("finds unrotated text outside the safe margin, measured per axis in millimetres", () => {
    // Safe 6 mm: 2 % of a 300 mm page's width, 1 % of a full pane's, 3 % of the 200 mm height.
    const texts = (elements: Element[], side: "left" | "full" = "left") =>
      codes(album({ spreads: [spread("s", pane("p", side, elements))] }));
    expect(texts([textEl("t", { x: 2, y: 3, w: 96, h: 94 })])).toEqual([]);
    expect(texts([textEl("t", { x: 1.9, y: 3, w: 50, h: 50 })])).toHaveLength(1);
    expect(texts([textEl("t", { x: 1, y: 50, w: 10, h: 47.1 })], "full")).toEqual([
      "0 PF-105 Có chữ nằm ngoài lề an toàn, dễ bị xén mất khi cắt",
    ]);
    expect(texts([textEl("t", { x: 0, y: 0, w: 50, h: 50, rotation: 5 })])).toEqual([]);
  });

  it("judges personal images only through the check it is given, with their printed frame", () => {
    const seen: unknown[] = [];
    const check: PersonalImageCheck = (element, frame) => {
      seen.push([element.id, frame]);
      return { level: "error", code: "PF-202", template: 'Thiếu "{name}"', params: { name: element.name } };
    };
    const a = album({ spreads: [spread("s", pane("l", "left", [logo]), pane("r", "right", [logo]))] });
    expect(codes(a)).toEqual([]);
    expect(codes(a, check)).toEqual(['0 PF-202 Thiếu "logo.png"']);
    expect(seen).toEqual([
      ["logo", { width: 60, height: 60 }],
      ["logo", { width: 60, height: 60 }],
    ]);
  });

  it("reports a personal image missing here or too small through the personal-image check", () => {
    const a = album({ spreads: [spread("s", pane("l", "left", [logo]))] });
    const held = (width: number) => (id: string) =>
      id === logo.assetId ? { id, name: "logo.png", kind: "raster" as const, width, height: width } : undefined;
    const table: [string, PersonalAssetLookup, string[]][] = [
      ["missing", () => undefined, ["PF-202"]],
      ["127 ppi in 60 mm", held(300), ["PF-107"]],
      ["169 ppi in 60 mm", held(400), ["PF-108"]],
      ["254 ppi in 60 mm", held(600), []],
    ];
    for (const [label, lookup, expected] of table) {
      const found = preflight(a, personalImageCheck(lookup)).issues.map((issue) => issue.code);
      expect(found, label).toEqual(expected);
    }
  });
  it("reports a QR code printed below its scannable size with its printed and minimum sizes", () => {
    // Pages of 300 × 200 mm: a side of s mm is s / 3 % wide and s / 2 % high on a single page.
    const qr = (id: string, sideMm: number, size: number, full = false): Element => ({
      id,
      type: "qr",
      url: "https://youtu.be/abc123",
      size,
      modules: "",
      color: "#000000",
      bg: "#FFFFFF",
      ratio: 1,
      x: 20,
      y: 20,
      w: sideMm / (full ? 6 : 3),
      h: sideMm / 2,
      rotation: 0,
      opacity: 1,
      locked: false,
    });
    const a = album({
      spreads: [
        spread("s0", pane("l", "left", [qr("small", 19.9, 25)]), pane("r", "right", [qr("enough", 20, 25)])),
        spread("s1", pane("f", "full", [qr("dense", 30, 57, true)])),
      ],
    });
    expect(codes(a)).toEqual([
      "0 PF-109 Mã QR in cỡ 20 mm, nhỏ quá để quét. Phóng to tối thiểu 20 mm",
      "1 PF-109 Mã QR in cỡ 30 mm, nhỏ quá để quét. Phóng to tối thiểu 33 mm",
    ]);
  });
});

describe("issuesBySpread", () => {
  it("groups by spread in ascending order, a group being an error when any member is", () => {
    const a = album({
      photos,
      spreads: [
        spread("s0", pane("f", "full", [photoEl("e", "small", 0, whole)])),
        spread("s1", pane("f", "full")),
        spread("s2", pane("f", "full", [photoEl("e", null), photoEl("g", "deleted")])),
      ],
    });
    const groups = issuesBySpread([...preflight(a).issues].reverse());
    expect(groups.map((group) => [group.spreadIndex, group.level, group.issues.length])).toEqual([
      [0, "warning", 1],
      [2, "error", 2],
    ]);
  });
});
