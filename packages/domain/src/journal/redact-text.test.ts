import { describe, expect, it } from "vitest";
import { redactText } from "./redact-text";

describe("redactText", () => {
  it.each([
    [
      "file and blob addresses",
      "open file:///C:/x/y.png failed, blob:http://a/b",
      "open [đường dẫn] failed, [đường dẫn]",
    ],
    ["network path", String.raw`share \\nas\Photos\Cưới 2024\a.jpg.`, "share [đường dẫn]."],
    [
      "drive path with spaces keeps its comma",
      String.raw`at C:\Users\An\My Photos\b.png, then`,
      "at [đường dẫn], then",
    ],
    ["drive path as a whole", String.raw`C:\Users\An\My Photos\b.png`, "[đường dẫn]"],
    ["a space in the file name ends the mask", String.raw`C:\Users\An\My Photos\b c.png`, "[đường dẫn] [ảnh]"],
    ["home path with spaces", "read /home/an/Ảnh cưới/x.jpg: denied", "read [đường dẫn]: denied"],
    ["mac volume", "on /Volumes/Thẻ nhớ/DCIM", "on [đường dẫn]"],
    ["a path inside an address is not a home path", "see http://h/home/an", "see http://h/home/an"],
    ["query and fragment", "GET https://api.x.vn/a/b?token=1&u=2 ok", "GET https://api.x.vn/a/b?… ok"],
    ["fragment", "https://x.vn/p#frag", "https://x.vn/p?…"],
    ["e-mail", "[QMR-507] mail an.nguyen+1@studio.com.vn bounced", "[QMR-507] mail [email] bounced"],
    ["web token", "jwt eyJhbGciOi.eyJzdWIiOi.abc-def done", "jwt [token] done"],
    ["bearer", "Bearer abcdefgh12345 next", "Bearer [token] next"],
    ["headers", "cookie: qm_session=abc; x=1", "cookie: [ẩn]"],
    ["named secrets", `password=hunter2&user=a, "apiKey": "xyz"`, `password=[ẩn]&user=a, "apiKey": "[ẩn]"`],
    ["long mixed run", "id AbCdEfGhIjKlMnOpQrStUvWxYzAbCdEfGh end", "id [token] end"],
    ["long plain word stays", "x".repeat(40), "x".repeat(40)],
    ["document", "see report.pdf", "see [tài liệu]"],
    ["video and backup", "clip.MOV and Album.quilmora", "[video] and [tài liệu]"],
    ["Vietnamese phone", "call 0912 345 678 now", "call [điện thoại] now"],
    ["international phone", "call +84 912.345.678 or +1 415-555-0100", "call [điện thoại] or [điện thoại]"],
    ["a version is not a phone", "v1.3.0 build 20260101", "v1.3.0 build 20260101"],
    ["plain text", "Không tải được ảnh", "Không tải được ảnh"],
    [
      "a network path ends at white space, so a drive path after it is masked too",
      String.raw`\\nas\share\x and C:\Users\An\b.png`,
      "[đường dẫn] and [đường dẫn]",
    ],
    [
      "a network path before a secret and an address",
      String.raw`\\nas\share password: hunter2 https://x.vn/a?token=1`,
      "[đường dẫn] password: [ẩn] https://x.vn/a?…",
    ],
    ["a bare machine name", String.raw`\\nas, then`, "[đường dẫn], then"],
    ["a memory card", "copy /media/an/SD CARD/DCIM/IMG_1.JPG: denied", "copy [đường dẫn]: denied"],
    ["a card under /run/media", "/run/media/an/EOS/x", "[đường dẫn]"],
    [
      "mounted, root and temporary folders",
      "/mnt/an/x\n/root/.cache/y\n/tmp/an-1/z",
      "[đường dẫn]\n[đường dẫn]\n[đường dẫn]",
    ],
    ["a temporary folder inside an address stays", "http://h/tmp/x", "http://h/tmp/x"],
  ])("%s", (_case, input, expected) => {
    expect(redactText(input)).toBe(expected);
  });

  it("gives the same text when run on its own output", () => {
    const samples = [
      String.raw`[QMR-507] an@x.vn C:\Users\An\My Photos\b.png, https://a.vn/x?y=1 Bearer abcdefgh1234`,
      "Cookie: a=b; password=1 eyJabcdef.eyJabcdef.xyz 0912345678 +84912345678 \\\\nas\\share report.pdf",
      "token=AbCdEfGhIjKlMnOpQrStUvWxYz0123456789 file:///tmp/x data:image/png;base64,AAAA",
    ];
    for (const sample of samples) {
      const once = redactText(sample);
      expect(redactText(once)).toBe(once);
    }
  });
});
