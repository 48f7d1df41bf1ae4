/** Kinds of print findings, in the order the check list shows them. */
export const PRINT_CHECK_CATEGORIES = ["originals", "resolution", "empty", "safety", "text", "color", "other"] as const;
export type PrintCheckCategory = (typeof PRINT_CHECK_CATEGORIES)[number];

/** An error means the export cannot be right; a warning is worth a look. */
export type IssueLevel = "error" | "warning";

export interface PrintCodeText {
  readonly level: IssueLevel;
  readonly category: PrintCheckCategory;
  /** Vietnamese, translated by the interface, with "{key}" where a value goes. */
  readonly template: string;
}

const text = (level: IssueLevel, category: PrintCheckCategory, template: string): PrintCodeText =>
  Object.freeze({ level, category, template });

export const PRINT_CODES = Object.freeze({
  "PF-101": text("warning", "empty", "Còn ô ảnh trống, khi in sẽ là ô trắng"),
  "PF-102": text(
    "warning",
    "resolution",
    'Ảnh "{name}" bị phóng to quá ({ppi} PPI), in sẽ mờ. Thu nhỏ ô ảnh hoặc giảm độ phóng',
  ),
  "PF-103": text("warning", "resolution", 'Ảnh "{name}" hơi thiếu nét ({ppi} PPI), in có thể hơi mềm'),
  "PF-104": text(
    "warning",
    "color",
    'Ảnh "{name}" dùng hệ màu CMYK, màu in có thể lệch. Nên chuyển ảnh sang RGB rồi thêm lại',
  ),
  "PF-105": text("warning", "safety", "Có chữ nằm ngoài lề an toàn, dễ bị xén mất khi cắt"),
  "PF-106": text("warning", "safety", 'Ảnh "{name}" vắt qua gáy, in tờ rời sẽ bị cắt đôi'),
  "PF-107": text(
    "warning",
    "resolution",
    'Ảnh của tôi "{name}" nhỏ so với cỡ in ({ppi} PPI), in sẽ mờ. Thu nhỏ trên trang hoặc dùng file lớn hơn',
  ),
  "PF-108": text("warning", "resolution", 'Ảnh của tôi "{name}" hơi thiếu nét ({ppi} PPI), in có thể hơi mềm'),
  "PF-109": text("warning", "other", "Mã QR in cỡ {now} mm, nhỏ quá để quét. Phóng to tối thiểu {min} mm"),
  "PF-110": text("warning", "safety", "Logo, chữ ký hoặc ảnh của tôi nằm ngoài lề an toàn, dễ bị xén mất khi cắt"),
  "PF-111": text("warning", "safety", "Có chữ hoặc logo vắt qua gáy, in tờ rời sẽ bị cắt đôi"),
  "PF-112": text("warning", "text", "Chưa điền {names}: chữ đang hiện tên, ngày mẫu và sẽ in ra như vậy"),
  "PF-113": text("warning", "text", 'Chữ "{text}" còn dấu ngoặc nhọn, sẽ in ra nguyên như vậy'),
  "PF-114": text("warning", "text", 'Chữ "{text}" vẫn là chữ mẫu. Sửa lại, hoặc bỏ qua nếu bạn cố ý giữ'),
  "PF-115": text(
    "warning",
    "color",
    "{n} ảnh có hệ màu rộng hơn sRGB, file in đang chọn sRGB nên màu rất rực có thể dịu đi. Chọn Adobe RGB nếu xưởng in nhận",
  ),
  "PF-116": text("warning", "originals", "Cần cho phép đọc lại {n} ảnh gốc trước khi in (bấm ở trang Xuất file)"),
  "PF-117": text("warning", "other", 'Khách góp ý mặt này mà chưa đánh dấu đã sửa: "{note}"'),
  "PF-201": text("error", "originals", "Mất ảnh gốc của một ô ảnh (ảnh đã bị xoá khỏi máy)"),
  "PF-202": text(
    "error",
    "originals",
    'Máy này không có file "{name}" của Kho ảnh của tôi. Thêm lại đúng file đó vào Kho ảnh của tôi, hoặc xoá nó khỏi trang',
  ),
  "PF-203": text("error", "originals", 'Không còn file gốc của ảnh "{name}". Tìm lại ảnh gốc hoặc thay ảnh khác'),
} satisfies Record<string, PrintCodeText>);

export type PrintCode = keyof typeof PRINT_CODES;

export type PrintParams = Readonly<Record<string, string | number>>;

/** Each "{key}" replaced by its value; keys without a value stay as written. */
export function fillTemplate(template: string, params: PrintParams): string {
  return template.replace(/\{(\w+)\}/g, (token, key: string) =>
    Object.hasOwn(params, key) ? String(params[key]) : token,
  );
}
