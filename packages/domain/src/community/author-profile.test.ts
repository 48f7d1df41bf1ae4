import { describe, expect, it } from "vitest";
import {
  AUTHOR_FACEBOOK_MESSAGE,
  AUTHOR_NAME_LENGTH_MESSAGE,
  AUTHOR_NAME_SLUG_MESSAGE,
  AUTHOR_WEBSITE_MESSAGE,
  cleanUrl,
  slugify,
  validateAuthorProfile,
} from "./author-profile";
import type { AuthorProfileInput } from "./community-types";

describe("slugify", () => {
  it.each([
    ["Studio Ánh Dương", "studio-anh-duong"],
    ["ĐÀM VĨNH HƯNG", "dam-vinh-hung"],
    ["  --Ảnh & Phim!! 2026--  ", "anh-phim-2026"],
    ["!!! ", ""],
    ["Ảnh cưới\tđẹp\nnhất", "anh-cuoi-dep-nhat"],
  ])("%j gives %j", (name, slug) => {
    expect(slugify(name)).toBe(slug);
  });

  it.each([
    // Ten five-letter words: the 40th character is a letter.
    ["Đường Khánh Quỳnh Huỳnh Thành Thanh Hương Hoàng Giang Tuyết", "duong-khanh-quynh-huynh-thanh-thanh-huon"],
    // The 40th character is the hyphen after "linh": it goes too.
    ["Đường Khánh Quỳnh Huỳnh Thành Minh Linh Phượng Nguyễn Hương", "duong-khanh-quynh-huynh-thanh-minh-linh"],
  ])("cuts the 50-letter name %j to at most 40 characters, never ending in a hyphen", (name, slug) => {
    expect([...name.replace(/ /g, "")]).toHaveLength(50);
    expect(slugify(name)).toBe(slug);
  });
});

describe("cleanUrl", () => {
  it.each([
    ["", ""],
    ["   ", ""],
    ["https://anhduong.vn", "https://anhduong.vn"],
    ["  HTTPS://Studio-Anh.Duong.VN/Album/Cuoi?Tab=2#Top  ", "https://studio-anh.duong.vn/Album/Cuoi?Tab=2#Top"],
    ["Http://FACEBOOK.com:8080/StudioAnhDuong", "http://facebook.com:8080/StudioAnhDuong"],
    ["https://facebook.com?id=12", "https://facebook.com?id=12"],
    // Refused: no scheme, a space, a single-label host, a hyphen at a label's edge, a user part, other schemes.
    ["facebook.com/studio", null],
    ["www.anhduong.vn", null],
    ["https://anhduong.vn/album cuoi", null],
    ["https://localhost/album", null],
    ["https://-anh.vn", null],
    ["https://anh-.vn", null],
    ["https://user:pass@anhduong.vn", null],
    ["https://anhduong.vn@evil.example", null],
    ["ftp://anhduong.vn", null],
    ["javascript:alert(1)", null],
    ["https://anhduong.vn:123456", null],
    ['https://anhduong.vn/"><script>', null],
    ["https://anhduong.vn/a'b", null],
    ["https://anhduong.vn\\evil.example", null],
  ])("%j gives %j", (pasted, clean) => {
    expect(cleanUrl(pasted)).toBe(clean);
  });

  it("takes a 200-character link and refuses 201", () => {
    const base = "https://anhduong.vn/";
    expect(cleanUrl(base + "a".repeat(200 - base.length))).toHaveLength(200);
    expect(cleanUrl(base + "a".repeat(201 - base.length))).toBeNull();
  });
});

describe("validateAuthorProfile", () => {
  const input = (changes: Partial<AuthorProfileInput>): AuthorProfileInput => ({
    displayName: "Studio Ánh Dương",
    website: "",
    facebook: "",
    public: true,
    ...changes,
  });

  it.each([
    ["a valid profile", {}, {}],
    ["a name of 2 letters", { displayName: "An" }, {}],
    ["a name of 60 characters", { displayName: "Ă".repeat(60) }, {}],
    ["a name of 1 letter after collapsing", { displayName: "  A   " }, { displayName: AUTHOR_NAME_LENGTH_MESSAGE }],
    ["a name of 61 characters", { displayName: "Ă".repeat(61) }, { displayName: AUTHOR_NAME_LENGTH_MESSAGE }],
    ["only punctuation, 3 long", { displayName: "- -" }, { displayName: AUTHOR_NAME_SLUG_MESSAGE }],
    [
      "links without a scheme",
      { website: "anhduong.vn", facebook: "facebook.com/anhduong" },
      { website: AUTHOR_WEBSITE_MESSAGE, facebook: AUTHOR_FACEBOOK_MESSAGE },
    ],
  ])("%s", (_case, changes, errors) => {
    expect(validateAuthorProfile(input(changes)).errors).toEqual(errors);
  });

  it("cleans what is sent: the name collapsed, links normalised or emptied, public only when exactly true", () => {
    const { clean } = validateAuthorProfile({
      displayName: "  Studio \t Ánh\n Dương ",
      website: " HTTPS://AnhDuong.VN/Gioi-Thieu ",
      facebook: "facebook.com/anhduong",
      public: "yes" as unknown as boolean,
    });
    expect(clean).toEqual({
      displayName: "Studio Ánh Dương",
      website: "https://anhduong.vn/Gioi-Thieu",
      facebook: "",
      public: false,
    });
  });
});
