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
  "{name}, {n} ảnh, của {author}": "{name}, {n} {n|photo|photos}, by {author}",
  "Dùng mẫu {name}, {n} ảnh, của {author}": "Use layout {name}, {n} {n|photo|photos}, by {author}",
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
  "Dùng nhiều": "Popular",
  'Chưa có mẫu nào hợp bộ lọc. Bạn có mẫu đẹp? Bấm chuột phải vào mẫu trong "Mẫu của tôi" rồi chọn Chia sẻ lên kho cộng đồng.':
    'No layouts match these filters. Have a good one? Right-click a layout in "My layouts" and choose Share to the community library.',
  'Báo cáo mẫu "{name}"': 'Report template "{name}"',
};

export default dictionary;
