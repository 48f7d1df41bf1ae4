import type { Dictionary } from "./dictionary";

/** The notices bell and its dialog. */
const dictionary: Dictionary = {
  "Chưa tải được thông báo": "Could not load notifications",
  "Kiểm tra mạng Internet rồi bấm Thử lại.": "Check your Internet connection, then press Try again.",
  "Chưa gửi được thông báo": "Could not send the notification",
  "Kiểm tra nội dung và người nhận rồi gửi lại.": "Check the content and the recipients, then send again.",
  "Thông báo": "Notifications",
  Mới: "New",
  Xong: "Done",
  "Thử lại": "Try again",
  "Đang tải…": "Loading…",
  "Chưa có thông báo nào.": "No notifications yet.",
  "Danh sách thông báo": "Notification list",
  "Quilmora trả lời báo lỗi #{n}": "Quilmora replied to bug report #{n}",
  "Mở liên kết": "Open link",
  "Trả lời": "Reply",
  "Thông báo ({n} chưa đọc)": "Notifications ({n} unread)",
  "Về báo lỗi #{n}:": "About bug report #{n}:",
};

export default dictionary;
