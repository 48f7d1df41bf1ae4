import { describe, expect, it } from "vitest";
import {
  cleanNote,
  composePrintOrderEmail,
  gmailUrl,
  mailtoUrl,
  parsePastedLinks,
  printOrderProblems,
  type PrintOrder,
} from "./print-order-email";
import type { PhotographerProfile } from "./printer-types";

const ORDER: PrintOrder = {
  albumName: "Cưới Minh & Lan",
  spec: { pageWidthMm: 305, pageHeightMm: 300, binding: "sheet", bleedMm: 3 },
  spreads: 20,
  fileInfo: "PDF 300 DPI, sRGB, có vùng xén",
  copies: 2,
  cover: "  bìa da ",
  paper: "",
  needBy: "2026-12-24",
  delivery: "ship",
  // 23:30 UTC on 20 December is already the 21st in Hà Nội.
  links: [
    { url: "https://files.quilmora.com/d/abc", expiresAt: Date.UTC(2026, 11, 20, 23, 30) },
    { url: "https://drive.google.com/x", expiresAt: null },
  ],
  note: "In thử 1 trang, mẫu ở https://spam.example/x nhé",
};

const ME: PhotographerProfile = {
  name: "Nguyễn Văn Minh",
  studio: "Minh Studio",
  phone: "0901 234 567",
  zalo: "0901234567",
  email: "minh@studio.vn",
  address: "12 Lý Thái Tổ, Hà Nội",
};

const GOLDEN = `Chào Xưởng In Ánh Dương,

Tôi là Nguyễn Văn Minh (Minh Studio). Tôi muốn đặt in album dưới đây, nhờ anh/chị báo giá và thời gian hoàn thành giúp tôi.

THÔNG TIN ALBUM
- Tên album: Cưới Minh & Lan
- Khổ thành phẩm: 30,5 × 30 cm
- Số trang: 40 trang (20 mặt mở), in tờ rời (mỗi trang một tấm), 40 tấm in
- Khoảng xén: 3 mm mỗi cạnh
- File: PDF 300 DPI, sRGB, có vùng xén
- Số cuốn: 2
- Bìa: bìa da
- Cần nhận: trước ngày 24/12/2026
- Nhận hàng: giao tới 12 Lý Thái Tổ, Hà Nội

FILE IN
- https://files.quilmora.com/d/abc (tải được tới hết ngày 21/12/2026)
- https://drive.google.com/x

GHI CHÚ
In thử 1 trang, mẫu ở [link đã bỏ] nhé

LIÊN HỆ
- Họ tên: Nguyễn Văn Minh
- Studio: Minh Studio
- Điện thoại: 0901 234 567
- Zalo: cùng số điện thoại
- Email: minh@studio.vn

Cảm ơn anh/chị.
Nguyễn Văn Minh

--
Thư soạn bằng Quilmora (quilmora.com). Quilmora chỉ giúp soạn thư, không tham gia giao dịch giữa hai bên.
Thông tin xưởng trên Quilmora lấy từ trang công khai của quý xưởng. Muốn cập nhật hoặc gỡ: https://quilmora.com/nha-in/dang-ky`;

const LAB = { name: "Xưởng In Ánh Dương", email: "don+album@anhduong.vn", status: "unverified" as const };
const compose = (order: Partial<PrintOrder> = {}, me: Partial<PhotographerProfile> = {}) =>
  composePrintOrderEmail({ ...ORDER, ...order }, { ...ME, ...me }, LAB, "https://quilmora.com");
const line = (body: string, start: string) => body.split("\n").filter((text) => text.startsWith(start));

describe("composePrintOrderEmail", () => {
  it("writes the whole order e-mail", () => {
    const mail = compose();
    expect(mail.body).toBe(GOLDEN);
    expect(mail.subject).toBe("Đặt in album 30,5 × 30 cm, 40 trang, 2 cuốn - Minh Studio");
    expect(mail.to).toBe("don+album@anhduong.vn");
  });

  it.each([
    ["sheet", "- Số trang: 40 trang (20 mặt mở), in tờ rời (mỗi trang một tấm), 40 tấm in"],
    ["flat", "- Số trang: 40 trang (20 mặt mở), in liền trang (mỗi mặt mở một tấm), 20 tấm in"],
  ] as const)("counts sheets for binding %s", (binding, expected) => {
    const body = compose({ spec: { ...ORDER.spec, pageWidthMm: 300, binding } }).body;
    expect(line(body, "- Số trang")).toEqual([expected]);
    expect(line(body, "- Khổ")).toEqual(["- Khổ thành phẩm: 30 × 30 cm"]);
  });

  it.each([
    ["equal to the phone", "0901234567", ["- Zalo: cùng số điện thoại"]],
    ["empty", "", []],
    ["another number", "0987 654 321", ["- Zalo: 0987 654 321"]],
  ])("writes the Zalo line for a Zalo number %s", (_case, zalo, expected) => {
    expect(line(compose({}, { zalo }).body, "- Zalo")).toEqual(expected);
  });

  it("covers the plain cases: no studio, no links, no note, pickup, not urgent, a verified lab", () => {
    const mail = composePrintOrderEmail(
      { ...ORDER, links: [], note: "  ", needBy: "", delivery: "pickup", cover: "" },
      { ...ME, studio: "" },
      { ...LAB, status: "verified" },
      "http://127.0.0.1:47870",
    );
    expect(mail.subject).toBe("Đặt in album 30,5 × 30 cm, 40 trang, 2 cuốn - Nguyễn Văn Minh");
    expect(mail.body).toContain("Tôi là Nguyễn Văn Minh. Tôi muốn");
    expect(mail.body).toContain("FILE IN\n- Tôi sẽ gửi file sau khi anh/chị xác nhận.\n\nLIÊN HỆ");
    expect(mail.body).toContain("- Cần nhận: không gấp\n- Nhận hàng: tôi tới xưởng nhận");
    expect(mail.body).not.toMatch(/GHI CHÚ|Studio:|Bìa:|nha-in\/dang-ky/);
    expect(
      mail.body.endsWith(
        "Thư soạn bằng Quilmora (127.0.0.1:47870). Quilmora chỉ giúp soạn thư, không tham gia giao dịch giữa hai bên.",
      ),
    ).toBe(true);
    expect(line(compose({}, { address: " " }).body, "- Nhận hàng")).toEqual([
      "- Nhận hàng: giao tới (địa chỉ tôi sẽ gửi sau)",
    ]);
  });
});

describe("cleanNote", () => {
  it("replaces links, trims and cuts to 1,000 characters", () => {
    expect(cleanNote("  xem http://a.b/c và https://x.y nhé  ")).toBe("xem [link đã bỏ] và [link đã bỏ] nhé");
    expect(cleanNote("a".repeat(1500))).toHaveLength(1000);
  });
});

describe("printOrderProblems", () => {
  it("passes a complete order", () => {
    expect(printOrderProblems(ORDER, ME)).toEqual({});
  });

  it.each([
    ["a blank name", {}, { name: " " }, "name"],
    ["nine digits without the leading 0", {}, { phone: "901234567" }, "phone"],
    ["an e-mail without a domain", {}, { email: "minh@studio" }, "email"],
    ["delivery without address", { delivery: "ship" as const }, { address: "" }, "address"],
    ["0 copies", { copies: 0 }, {}, "copies"],
    ["1.5 copies", { copies: 1.5 }, {}, "copies"],
    ["1,001 copies", { copies: 1001 }, {}, "copies"],
    ["no spreads", { spreads: 0 }, {}, "spreads"],
  ])("refuses %s", (_case, order, me, key) => {
    expect(Object.keys(printOrderProblems({ ...ORDER, ...order }, { ...ME, ...me }))).toEqual([key]);
  });

  it.each([
    ["+84 with spaces", { phone: "+84 90 123 4567" }],
    ["1,000 copies and pickup without address", { address: "" }],
  ])("accepts %s", (_case, me) => {
    expect(printOrderProblems({ ...ORDER, copies: 1000, delivery: "pickup" }, { ...ME, ...me })).toEqual({});
  });
});

describe("mail addresses", () => {
  const mail = { to: "don+album@anhduong.vn", subject: "Đặt in & giao", body: "a\nb" };

  it("keeps '+' encoded and '@' readable in mailto", () => {
    expect(mailtoUrl(mail)).toBe(
      "mailto:don%2Balbum@anhduong.vn?subject=%C4%90%E1%BA%B7t%20in%20%26%20giao&body=a%0Ab",
    );
  });

  it("opens Gmail's compose page with every value encoded", () => {
    expect(gmailUrl(mail)).toBe(
      "https://mail.google.com/mail/?view=cm&fs=1&to=don%2Balbum%40anhduong.vn&su=%C4%90%E1%BA%B7t%20in%20%26%20giao&body=a%0Ab",
    );
  });
});

describe("parsePastedLinks", () => {
  it("keeps the first 10 distinct web links and skips the rest", () => {
    const links = Array.from({ length: 12 }, (_, k) => `https://drive.google.com/f/${k}`);
    const text = `${links[0]}\n${links[0]} drive.google.com/f/x http://nodot ${links.slice(1).join("\t")}`;
    expect(parsePastedLinks(text)).toEqual(links.slice(0, 10));
  });
});
