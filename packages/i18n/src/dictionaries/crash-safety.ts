import type { Dictionary } from "./dictionary";

/** Crash-loop detection and the safe-mode banner. */
const dictionary: Dictionary = {
  "Đang xuất file. Đợi xuất xong rồi tắt chế độ an toàn.":
    "A file is being exported. Wait until it finishes, then turn off safe mode.",
  "Chưa lưu xong việc đang làm trước khi cập nhật": "Could not finish saving your work before updating",
  "Chế độ an toàn": "Safe mode",
  "Đang ở chế độ an toàn": "Safe mode is on",
  "Ẩn thông báo này": "Hide this message",
  "App vừa tắt đột ngột mấy lần liền nên tạm chạy nhẹ hơn: xử lý từng ảnh, không tự mở lại album, tạm dừng tự sao lưu lúc mở app. Album và ảnh của bạn không bị đụng tới.":
    "The app closed unexpectedly several times in a row, so it is running lighter for now: one photo at a time, no automatic reopening of albums, no automatic backup at startup. Your albums and photos are untouched.",
  "Dùng bình thường hơn một phút rồi đóng app thì lần mở sau tự về đầy đủ.":
    "Use the app normally for more than a minute, then close it, and the next start is back to full.",
  "Tắt chế độ an toàn": "Turn off safe mode",
  "App đang ở chế độ an toàn": "The app is in safe mode",
};

export default dictionary;
