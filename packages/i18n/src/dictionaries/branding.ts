import type { Dictionary } from "./dictionary";

/** The studio brand and watermark. */
const dictionary: Dictionary = {
  "Gắn logo studio": "Add studio logo",
  "Logo hiện trên từng ảnh đăng mạng xã hội. Bản in không có logo.":
    "The logo appears on every social media image. Print files never carry the logo.",
  "Chưa có logo hay tên studio để gắn.": "There is no logo or studio name to add yet.",
  Chỉnh: "Adjust",
  "Thu gọn": "Collapse",
  "Dấu bằng": "Mark with",
  "Tên studio": "Studio name",
  "Chưa có logo": "No logo yet",
  "Chọn logo": "Choose logo",
  "Đổi logo": "Change logo",
  "Đang đọc logo…": "Reading logo…",
  "Bỏ logo": "Remove logo",
  "Logo PNG nền trong suốt là đẹp nhất. Nhận PNG, JPG (tối đa 10 MB) và SVG.":
    "A PNG logo with a transparent background looks best. PNG, JPG (up to 10 MB) and SVG are accepted.",
  "Chưa có logo nên tạm dùng tên studio.": "No logo yet, so the studio name is used for now.",
  "Ví dụ: Hoa Studio": "For example: Hoa Studio",
  "Có chân": "Serif",
  "Không chân": "Sans",
  "Viết tay": "Script",
  "Chữ trắng": "White text",
  "Chữ đen": "Black text",
  "Logo nhỏ": "Small logo",
  "Dấu mờ giữa": "Faint, centred",
  "Dấu mờ lặp": "Faint, repeated",
  "Góc trên bên trái": "Top left corner",
  "Góc trên bên phải": "Top right corner",
  "Giữa ảnh": "Centre",
  "Góc dưới bên trái": "Bottom left corner",
  "Góc dưới bên phải": "Bottom right corner",
  "Cách mép": "Margin",
  "Cỡ (so với bề rộng ảnh)": "Size (of image width)",
  "Độ đậm": "Opacity",
  "Hoàn tác": "Undo",
  "Đặt lại cách đặt logo": "Reset logo placement",
  "Logo chỉ lưu trên máy này, không tải lên máy chủ.": "The logo is kept on this computer only and is never uploaded.",
};

export default dictionary;
