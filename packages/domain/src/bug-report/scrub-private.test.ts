import { seededRandom } from "@quilmora/color/testing/random";
import { describe, expect, it } from "vitest";
import { testSeed } from "../testing/test-seed";
import { redactText } from "../journal/redact-text";
import { isNoiseError, scrubPrivate } from "./scrub-private";

const ALBUMS = ["Cưới Lan & Minh", "Kỷ yếu 12A1", "Hoa"];

describe("scrubPrivate", () => {
  it.each([
    [
      "a member name in a browser message stays",
      "TypeError: Cannot read properties of undefined (reading 'width')",
      "TypeError: Cannot read properties of undefined (reading 'width')",
    ],
    [
      "an album name in double quotes",
      'Không mở được album "Tiệc 30 tuổi của Vy" lúc 10:20',
      "Không mở được album ‹…› lúc 10:20",
    ],
    [
      "a quoted phrase is no member name",
      "Cannot read properties of undefined (reading 'my album')",
      "Cannot read properties of undefined (reading ‹…›)",
    ],
    [
      "typographic quotes and backquotes",
      "lưu “Album Vy” và `Vy 2` và «Vy 3» và ‘Vy 4’",
      "lưu ‹…› và ‹…› và ‹…› và ‹…›",
    ],
    [
      "apostrophes inside words are no quotes",
      "the photographer's album can't open",
      "the photographer's album can't open",
    ],
    [
      "a line cut after an opening quote",
      'Lỗi khi đổi tên thành "Đám cưới của\ndòng sau',
      "Lỗi khi đổi tên thành ‹…›\ndòng sau",
    ],
    ["a file name with spaces after a colon", "Không đọc được: IMG 0001.jpg", "Không đọc được: [tệp]"],
    ["words before a file name go with it", "mở Ảnh cưới Lan 01.CR3 lỗi", "[tệp] lỗi"],
    [
      "a drive path ending in a file name with spaces",
      String.raw`đọc C:\Users\An\My Photos\IMG 0001.jpg, thử lại`,
      "đọc [đường dẫn], thử lại",
    ],
    ["a home path ending in one", "đọc /home/an/Ảnh/IMG 0001.jpg xong", "đọc [đường dẫn] xong"],
    ["further system folders", "ENOENT /var/folders/x1/T/a and /private/tmp/b", "ENOENT [đường dẫn] and [đường dẫn]"],
    ["an address's own path stays", "GET https://x.vn/home/a failed", "GET https://x.vn/home/a failed"],
    ["redactText's steps still apply", "an@x.vn 0912 345 678", "[email] [điện thoại]"],
  ])("%s", (_case, input, expected) => {
    const once = scrubPrivate(input);
    expect(once).toBe(expected);
    expect(scrubPrivate(once)).toBe(once);
  });

  it.each([
    ["a name in any case of letters", "Mở CƯỚI LAN & MINH thất bại", "Mở [tên] thất bại"],
    ["not inside a longer word", "Kỷ yếu 12A1B và xKỷ yếu 12A1", "Kỷ yếu 12A1B và xKỷ yếu 12A1"],
    ["a three-letter name", "album Hoa, hoa.", "album [tên], [tên]."],
    ["a two-letter name is ignored", "album Vy", "album Vy"],
    ["a name that is also a token's word", "[ảnh] và [tên]", "[ảnh] và [tên]"],
  ])("hides known names: %s", (_case, input, expected) => {
    const names = [...ALBUMS, "Vy", "ảnh", "tên"];
    const once = scrubPrivate(input, names);
    expect(once).toBe(expected);
    expect(scrubPrivate(once, names)).toBe(once);
  });
});

describe("isNoiseError", () => {
  it.each([
    ["TypeError: Failed to fetch", true],
    ["Script error.", true],
    ["script error", true],
    ["NetworkError when attempting to fetch resource.", true],
    ["Error at chrome-extension://abc/x.js:1:2", true],
    ["Error at moz-extension://abc/x.js:1:2", true],
    ["ResizeObserver loop completed with undelivered notifications.", true],
    ["TypeError: x is undefined", false],
    ["chrome extension missing", false],
  ])("%s", (text, noise) => {
    expect(isNoiseError(text)).toBe(noise);
  });
});

/**
 * Real-looking private values, each with the parts that must never leave the machine. `redact` marks those
 * that the journal's cleaning covers too; album names and the words of file names need the strict one.
 */
const SECRETS: readonly { text: string; hidden: readonly string[]; redact: boolean }[] = [
  {
    text: String.raw`C:\Users\thanhhuong\Pictures\Cưới 2024\IMG_0001.JPG`,
    hidden: ["thanhhuong", "Cưới 2024"],
    redact: true,
  },
  { text: String.raw`D:/KhachHang/ngocdiep/album.psd`, hidden: ["ngocdiep"], redact: true },
  {
    text: String.raw`\\NAS-STUDIO\khachhang\Lan Minh\a.jpg`,
    hidden: ["NAS-STUDIO", "khachhang", "Lan Minh"],
    redact: true,
  },
  { text: "/home/minhtuan/Ảnh/x.png", hidden: ["minhtuan"], redact: true },
  { text: "/Users/ngocanh/Desktop/album", hidden: ["ngocanh"], redact: true },
  { text: "/Volumes/Thẻ của Đức/DCIM", hidden: ["Thẻ của Đức"], redact: true },
  { text: "/media/quanghuy/SD CARD/DCIM", hidden: ["quanghuy"], redact: true },
  { text: "/run/media/baotram/EOS_DIGITAL/DCIM", hidden: ["baotram"], redact: true },
  { text: "/mnt/hoaivy/photos", hidden: ["hoaivy"], redact: true },
  { text: "/root/.config/quilmora", hidden: ["/root/.config"], redact: true },
  { text: "/tmp/khanhlinh-export/a.jpg", hidden: ["khanhlinh"], redact: true },
  { text: "file:///home/tuyetmai/x.png", hidden: ["tuyetmai"], redact: true },
  { text: "an.nguyen+studio@gmail.com", hidden: ["an.nguyen", "gmail.com"], redact: true },
  { text: "lan_photo@studio-lan.com.vn", hidden: ["lan_photo", "studio-lan"], redact: true },
  { text: "qm_session=4f3c2b1a0e9d8c7b", hidden: ["4f3c2b1a0e9d8c7b"], redact: true },
  { text: "Cookie: qm_sid=Zx81kLmQ2; theme=dark", hidden: ["Zx81kLmQ2"], redact: true },
  { text: "Set-Cookie: sid=Qw9eRt7yUi; HttpOnly", hidden: ["Qw9eRt7yUi"], redact: true },
  {
    text: "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dBjftJeZ4CVPmB92K27uhbUJU1p1r_wW1gFWFOEjXk",
    hidden: ["eyJzdWIiOiIxMjM0In0", "dBjftJeZ4CVP"],
    redact: true,
  },
  { text: "Bearer 9a8b7c6d5e4f3a2b1c", hidden: ["9a8b7c6d5e4f3a2b1c"], redact: true },
  { text: "Authorization: Basic YWRtaW46cGFzcw==", hidden: ["YWRtaW46cGFzcw"], redact: true },
  { text: "X-Api-Key: live_84hf7Gk2", hidden: ["live_84hf7Gk2"], redact: true },
  { text: "password: Hunter2024!", hidden: ["Hunter2024"], redact: true },
  { text: "db_passwd=s3cr3tVal", hidden: ["s3cr3tVal"], redact: true },
  { text: '"apiKey": "sk_live_51H8xYz"', hidden: ["sk_live_51H8xYz"], redact: true },
  { text: "AWS_SECRET=wJalrXUtnFEMI/K7MDENG", hidden: ["wJalrXUtnFEMI"], redact: true },
  { text: "ghp_1A2b3C4d5E6f7G8h9I0jKlMnOpQrStUvWx", hidden: ["1A2b3C4d5E6f7G8h9I0j"], redact: true },
  { text: "https://studio.vn/chia-se?album=Cuoi-Lan&token=abc123XYZ", hidden: ["Cuoi-Lan", "abc123XYZ"], redact: true },
  { text: "https://x.vn/p#access_token=Tk88pp", hidden: ["Tk88pp"], redact: true },
  { text: "0912 345 678", hidden: ["345 678"], redact: true },
  { text: "+84 912.345.679", hidden: ["345.679"], redact: true },
  { text: "+1 415-555-0100", hidden: ["555-0100"], redact: true },
  { text: "Cưới Lan & Minh", hidden: ["Lan & Minh"], redact: false },
  { text: "Kỷ yếu 12A1", hidden: ["yếu 12A1"], redact: false },
  { text: "Ảnh cưới Bảo Ngọc 001.jpg", hidden: ["Bảo Ngọc", "001.jpg"], redact: false },
  { text: "hop dong Quynh Anh.pdf", hidden: ["Quynh Anh", ".pdf"], redact: false },
];
const PRIVATE_NAMES = ["Cưới Lan & Minh", "Kỷ yếu 12A1"];

const WORDS = [
  "lỗi",
  "khi",
  "xuất",
  "file",
  "in",
  "trang",
  "album",
  "không",
  "đọc",
  "được",
  "TypeError",
  "at",
  "undefined",
  "x",
  "render",
  "spread",
  "ok",
  "thử",
  "lại",
  "12",
];
const SEPARATORS = [" ", ", ", ". ", "; ", ": ", " (", ") ", ' "', '" ', " '", "' ", " “", "” ", " - ", "\n"];

function pick<T>(random: () => number, list: readonly T[]): T {
  return list[Math.floor(random() * list.length)] as T;
}

function plantedText(random: () => number): { text: string; planted: (typeof SECRETS)[number][] } {
  const planted: (typeof SECRETS)[number][] = [];
  const pieces: string[] = [];
  const count = 2 + Math.floor(random() * 4);
  for (let i = 0; i < count; i += 1) {
    for (let w = Math.floor(random() * 4); w > 0; w -= 1) pieces.push(pick(random, WORDS), pick(random, SEPARATORS));
    const secret = pick(random, SECRETS);
    planted.push(secret);
    pieces.push(secret.text, pick(random, SEPARATORS));
  }
  pieces.push(pick(random, WORDS));
  return { text: pieces.join(""), planted };
}

describe("private values", () => {
  it.each(SECRETS.map((secret) => [secret.text, secret] as const))("hides %s", (_text, secret) => {
    const strict = scrubPrivate(`see ${secret.text} now`, PRIVATE_NAMES);
    for (const part of secret.hidden) expect(strict).not.toContain(part);
    if (secret.redact)
      for (const part of secret.hidden) expect(redactText(`see ${secret.text} now`)).not.toContain(part);
  });

  it("leaves none of several planted among random words, quotes and punctuation, and is stable", () => {
    const seed = testSeed("SCRUB_SEED");
    const random = seededRandom(seed);
    for (let round = 0; round < 400; round += 1) {
      const { text, planted } = plantedText(random);
      const strict = scrubPrivate(text, PRIVATE_NAMES);
      const journal = redactText(text);
      for (const secret of planted) {
        for (const part of secret.hidden) {
          expect(strict, `seed ${seed}, round ${round}: ${JSON.stringify(text)}`).not.toContain(part);
          if (secret.redact)
            expect(journal, `seed ${seed}, round ${round}: ${JSON.stringify(text)}`).not.toContain(part);
        }
      }
      expect(scrubPrivate(strict, PRIVATE_NAMES), `seed ${seed}, round ${round}`).toBe(strict);
      expect(redactText(journal), `seed ${seed}, round ${round}`).toBe(journal);
    }
  });
});
