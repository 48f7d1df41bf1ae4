import type { AlbumSpec } from "../album/album-types";
import { isValidEmail } from "../email/email";
import { isValidPhone, normalizePhone } from "./printer-contact";
import type { PhotographerProfile, Printer } from "./printer-types";

export interface PrintOrderLink {
  readonly url: string;
  /** Milliseconds; null for a link that does not expire. */
  readonly expiresAt: number | null;
}

export interface PrintOrder {
  readonly albumName: string;
  readonly spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "binding" | "bleedMm">;
  readonly spreads: number;
  /** Format, DPI and colour space of the files, e.g. "JPG 300 DPI, sRGB". */
  readonly fileInfo: string;
  readonly copies: number;
  readonly cover: string;
  readonly paper: string;
  /** "YYYY-MM-DD", or empty when not urgent. */
  readonly needBy: string;
  readonly delivery: "pickup" | "ship";
  readonly links: readonly PrintOrderLink[];
  readonly note: string;
}

export interface PrintOrderEmail {
  readonly to: string;
  readonly subject: string;
  readonly body: string;
}

export type PrintOrderProblemKey = "name" | "phone" | "email" | "address" | "copies" | "spreads";
export type PrintOrderProblems = Partial<Record<PrintOrderProblemKey, string>>;

export const PRINT_NOTE_MAX = 1000;
export const COPIES_MAX = 1000;
export const PASTED_LINKS_MAX = 10;

const LINK_DROPPED = "[link đã bỏ]";
const WEB_LINK = /^https?:\/\/\S+\.\S+$/;
const GMAIL_COMPOSE = "https://mail.google.com/mail/";

const vietnameseCm = (mm: number): string => (mm / 10).toLocaleString("vi-VN", { maximumFractionDigits: 1 });

const vietnameseDate = new Intl.DateTimeFormat("vi-VN", {
  timeZone: "Asia/Ho_Chi_Minh",
  day: "2-digit",
  month: "2-digit",
  year: "numeric",
});

/** Links in a note make the mail look like spam; print files belong in the links section. */
export function cleanNote(note: string): string {
  return note
    .replace(/https?:\/\/\S+/g, LINK_DROPPED)
    .trim()
    .slice(0, PRINT_NOTE_MAX);
}

/** The e-mail, always in Vietnamese whatever the interface language. */
export function composePrintOrderEmail(
  order: PrintOrder,
  me: PhotographerProfile,
  printer: Pick<Printer, "name" | "email" | "status">,
  site: string,
): PrintOrderEmail {
  const name = me.name.trim();
  const studio = me.studio.trim();
  const phone = me.phone.trim();
  const zalo = me.zalo.trim();
  const { spec, spreads } = order;
  const size = `${vietnameseCm(spec.pageWidthMm)} × ${vietnameseCm(spec.pageHeightMm)} cm`;
  const pages = spreads * 2;
  const flat = spec.binding === "flat";
  const binding = flat ? "in liền trang (mỗi mặt mở một tấm)" : "in tờ rời (mỗi trang một tấm)";
  const sheets = flat ? spreads : pages;
  const cover = order.cover.trim();
  const paper = order.paper.trim();
  const address = me.address.trim();
  const note = cleanNote(order.note);

  const lines = [
    `Chào ${printer.name},`,
    "",
    `Tôi là ${studio ? `${name} (${studio})` : name}. Tôi muốn đặt in album dưới đây, nhờ anh/chị báo giá và thời gian hoàn thành giúp tôi.`,
    "",
    "THÔNG TIN ALBUM",
    `- Tên album: ${order.albumName}`,
    `- Khổ thành phẩm: ${size}`,
    `- Số trang: ${pages} trang (${spreads} mặt mở), ${binding}, ${sheets} tấm in`,
    `- Khoảng xén: ${spec.bleedMm} mm mỗi cạnh`,
    `- File: ${order.fileInfo}`,
    `- Số cuốn: ${order.copies}`,
    ...(cover ? [`- Bìa: ${cover}`] : []),
    ...(paper ? [`- Giấy: ${paper}`] : []),
    `- Cần nhận: ${order.needBy ? `trước ngày ${order.needBy.split("-").reverse().join("/")}` : "không gấp"}`,
    `- Nhận hàng: ${order.delivery === "pickup" ? "tôi tới xưởng nhận" : `giao tới ${address || "(địa chỉ tôi sẽ gửi sau)"}`}`,
    "",
    "FILE IN",
    ...(order.links.length === 0
      ? ["- Tôi sẽ gửi file sau khi anh/chị xác nhận."]
      : order.links.map(
          (link) =>
            `- ${link.url}${link.expiresAt === null ? "" : ` (tải được tới hết ngày ${vietnameseDate.format(link.expiresAt)})`}`,
        )),
    ...(note ? ["", "GHI CHÚ", note] : []),
    "",
    "LIÊN HỆ",
    `- Họ tên: ${name}`,
    ...(studio ? [`- Studio: ${studio}`] : []),
    `- Điện thoại: ${phone}`,
    ...(zalo === "" ? [] : [`- Zalo: ${normalizePhone(zalo) === normalizePhone(phone) ? "cùng số điện thoại" : zalo}`]),
    `- Email: ${me.email.trim()}`,
    "",
    "Cảm ơn anh/chị.",
    name,
    "",
    "--",
    `Thư soạn bằng Quilmora (${site.replace(/^https?:\/\//, "")}). Quilmora chỉ giúp soạn thư, không tham gia giao dịch giữa hai bên.`,
    ...(printer.status === "unverified"
      ? [
          `Thông tin xưởng trên Quilmora lấy từ trang công khai của quý xưởng. Muốn cập nhật hoặc gỡ: ${site}/nha-in/dang-ky`,
        ]
      : []),
  ];
  return {
    to: printer.email,
    subject: `Đặt in album ${size}, ${pages} trang, ${order.copies} cuốn - ${studio || name}`,
    body: lines.join("\n"),
  };
}

/** Why the e-mail cannot be composed yet, by field; empty when it can. */
export function printOrderProblems(order: PrintOrder, me: PhotographerProfile): PrintOrderProblems {
  const problems: PrintOrderProblems = {};
  if (me.name.trim() === "") problems.name = "Nhập họ tên của bạn.";
  if (!isValidPhone(me.phone)) problems.phone = "Số điện thoại chưa đúng.";
  if (!isValidEmail(me.email)) problems.email = "Email của bạn chưa đúng.";
  if (order.delivery === "ship" && me.address.trim() === "") problems.address = "Nhập địa chỉ nhận hàng.";
  if (!Number.isInteger(order.copies) || order.copies < 1 || order.copies > COPIES_MAX) {
    problems.copies = "Số cuốn từ 1 đến 1.000.";
  }
  if (!(order.spreads >= 1)) problems.spreads = "Album chưa có trang nào.";
  return problems;
}

/** Opens the e-mail in the mail program; "@" stays readable, everything else is encoded ("+" too). */
export function mailtoUrl(mail: PrintOrderEmail): string {
  const to = encodeURIComponent(mail.to).replace(/%40/g, "@");
  return `mailto:${to}?subject=${encodeURIComponent(mail.subject)}&body=${encodeURIComponent(mail.body)}`;
}

/** Opens the e-mail in Gmail's web compose page. */
export function gmailUrl(mail: PrintOrderEmail): string {
  const query = [
    "view=cm",
    "fs=1",
    `to=${encodeURIComponent(mail.to)}`,
    `su=${encodeURIComponent(mail.subject)}`,
    `body=${encodeURIComponent(mail.body)}`,
  ];
  return `${GMAIL_COMPOSE}?${query.join("&")}`;
}

/** Web links out of pasted text, first occurrence kept, at most ten. */
export function parsePastedLinks(text: string): string[] {
  const links: string[] = [];
  for (const piece of text.split(/\s+/)) {
    if (links.length === PASTED_LINKS_MAX) break;
    if (WEB_LINK.test(piece) && !links.includes(piece)) links.push(piece);
  }
  return links;
}
