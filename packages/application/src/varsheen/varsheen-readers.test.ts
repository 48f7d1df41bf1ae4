import { describe, expect, it } from "vitest";
import {
  clipVarsheenComment,
  parseVarsheenAlbums,
  parseVarsheenMe,
  parseVarsheenPhotos,
  parseVarsheenToken,
  readVarsheenPhotoRecords,
  varsheenAddressSchema,
} from "./varsheen-readers";

const file = (extra: Record<string, unknown>) => ({ id: 7, file_name: "IMG_1.jpg", ...extra });

describe("partner service readers", () => {
  it.each([
    ["https://img.example.com/a/b.jpg?x=1", true],
    ["https://img.example.com:8443/a", true],
    ["http://127.0.0.1:5123/photo/1", true],
    ["http://localhost", true],
    ["http://example.com/a.jpg", false],
    ["http://localhost.evil.com/a", false],
    ["https://img.example.com/a b.jpg", false],
    ["https://img.example.com/a\u0007", false],
    ["https://user@img.example.com/a", false],
    ["javascript:alert(1)", false],
    ["https://img.example.com/" + "a".repeat(4100), false],
  ])("address %s passes: %s", (address, ok) => {
    expect(varsheenAddressSchema.parse(address)).toBe(ok ? address : null);
  });

  it("reads a time in seconds and in milliseconds as the same moment, and a date text", () => {
    const photos = parseVarsheenPhotos([
      file({ taken_at: 1_700_000_000 }),
      file({ taken_at: 1_700_000_000_000 }),
      file({ taken_at: "2023-11-14T22:13:20Z" }),
      file({ taken_at: "not a date" }),
    ]);
    expect(photos.map((p) => p.takenAt)).toEqual([1_700_000_000_000, 1_700_000_000_000, 1_700_000_000_000, null]);
  });

  it("keeps a record with a bad address as null, drops one without a file name, and reads `data` lists", () => {
    const photos = parseVarsheenPhotos({
      data: [file({ preview_url: "ftp://x/y.jpg", is_liked: "yes", width: 0 }), { id: "8" }, file({ id: "" })],
    });
    expect(photos).toEqual([
      {
        id: "7",
        fileName: "IMG_1.jpg",
        width: null,
        height: null,
        takenAt: null,
        liked: false,
        recommended: false,
        comment: null,
        previewUrl: null,
        originalUrl: null,
        editedPreviewUrl: null,
        editedOriginalUrl: null,
      },
    ]);
    expect(parseVarsheenPhotos({ data: "x" })).toEqual([]);
    expect(parseVarsheenPhotos(null)).toEqual([]);
  });

  it("reads an album record with defaults for missing and bad fields", () => {
    const [album] = parseVarsheenAlbums([
      { id: "a1", name: null, customer_name: "Tuấn & Hằng", files_count: -3, likes_count: 12, source_type: "dropbox" },
    ]);
    expect(album).toEqual({
      id: "a1",
      name: "",
      customerName: "Tuấn & Hằng",
      createdAt: null,
      updatedAt: null,
      filesCount: 0,
      likesCount: 12,
      coverUrl: null,
      hasEdited: false,
      source: "other",
    });
    expect(parseVarsheenAlbums([{ id: "t", source_type: "tunnel" }])[0]?.source).toBe("tunnel");
  });

  it("reads at most the first 2,000 albums", () => {
    const many = Array.from({ length: 2003 }, (_, i) => ({ id: i }));
    const albums = parseVarsheenAlbums(many);
    expect([albums.length, albums.at(-1)?.id]).toEqual([2000, "1999"]);
  });

  it("clips a comment to the album's limit with an ellipsis", () => {
    expect(clipVarsheenComment("   ")).toBeNull();
    const long = clipVarsheenComment(`${"a".repeat(1998)} ${"b".repeat(50)}`);
    expect(long).toBe(`${"a".repeat(1998)}…`);
    expect(clipVarsheenComment("x".repeat(3000))).toHaveLength(2000);
  });

  it("applies the same limits to records already in the page's form", () => {
    const photos = readVarsheenPhotoRecords([
      { id: "1", fileName: "a.jpg", originalUrl: "http://evil.example/a.jpg", previewUrl: "https://cdn.example/a" },
      { id: "2", fileName: "" },
    ]);
    expect(photos).toHaveLength(1);
    expect(photos[0]).toMatchObject({ originalUrl: null, previewUrl: "https://cdn.example/a", liked: false });
  });

  it.each([
    [
      { email: " Anna@Example.COM ", name: "Anna" },
      { email: "anna@example.com", name: "Anna" },
    ],
    [{ data: { email: "b@c.d" } }, { email: "b@c.d", name: "" }],
    [{ email: "no-at-sign" }, null],
    [{ email: "@x" }, null],
    [null, null],
  ])("account %j", (raw, expected) => {
    expect(parseVarsheenMe(raw)).toEqual(expected);
  });

  it.each([
    [
      { access_token: "abcdefgh", token_type: "Bearer", refresh_token: "r", expires_in: 3600 },
      { accessToken: "abcdefgh", refreshToken: null, expiresIn: 3600 },
    ],
    [
      { access_token: "abcdefgh", refresh_token: "12345678", expires_in: 0 },
      { accessToken: "abcdefgh", refreshToken: "12345678", expiresIn: null },
    ],
    [{ access_token: "abcdefgh", token_type: "mac" }, null],
    [{ access_token: "short" }, null],
  ])("token reply %j", (raw, expected) => {
    expect(parseVarsheenToken(raw)).toEqual(expected);
  });
});
