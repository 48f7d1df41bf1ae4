import type { Dictionary } from "./dictionary";

/** The community library browser. */
const dictionary: Dictionary = {
  "Mẫu của tôi": "My layouts",
  "Vi phạm bản quyền": "Copyright violation",
  "Không phù hợp": "Inappropriate",
  "Trùng mẫu khác": "Duplicate of another template",
  Khác: "Other",
  "Nhóm mẫu cộng đồng": "Community layout group",
  "Mọi nhóm": "All groups",
  "Sắp xếp": "Sort",
  "Đang tải kho cộng đồng…": "Loading the community library…",
  "Xem thêm": "Show more",
  "Thử lại": "Try again",
  "{name}, {n} ảnh, của {author}": "{name}, {n} photos, by {author}",
  "Dùng mẫu {name}, {n} ảnh, của {author}": "Use layout {name}, {n} photos, by {author}",
  của: "by",
  "Xem trang tác giả {author}": "View the author page of {author}",
  "Báo cáo mẫu {name}": "Report template {name}",
  "Báo cáo mẫu này": "Report this layout",
  "Dùng mẫu này": "Use this layout",
  "Lý do": "Reason",
  "Ghi chú (không bắt buộc)": "Note (optional)",
  Huỷ: "Cancel",
  "Gửi báo cáo": "Send report",
  "Đang gửi…": "Sending…",
  "Đã gửi báo cáo. Cảm ơn bạn.": "Report sent. Thank you.",
  "Bạn đã báo cáo mẫu này rồi.": "You already reported this layout.",
  "Cần đăng nhập để báo cáo mẫu.": "Sign in to report a template.",
  "Chưa gửi được báo cáo.": "Could not send the report.",
};

export default dictionary;
