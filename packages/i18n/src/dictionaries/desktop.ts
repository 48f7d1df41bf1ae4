import type { Dictionary } from "./dictionary";

/** Messages of the desktop shell's bridge: folders, originals, exports. */
const dictionary: Dictionary = {
  "ổ đĩa đã đầy, hãy giải phóng chỗ trống rồi thử lại": "the disk is full, free up some space and try again",
  "thư mục đã bị xoá hoặc đổi tên, hãy chọn lại thư mục":
    "the folder was deleted or renamed, please choose the folder again",
  "một đoạn ghi quá lớn so với giới hạn của ứng dụng": "a write chunk exceeded the limit of the app",
  "tên file hoặc thư mục có ký tự không dùng được": "the file or folder name has characters that cannot be used",
  "không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora": "cannot reach the app shell, please reopen Quilmora",
  "lỗi ghi file ({code})": "file write error ({code})",
  "việc xuất đã bị vỏ bỏ, hãy xuất lại": "the export job was dropped by the app shell, please export again",
  "vỏ trả lời sai dạng ({what})": "the app shell sent a malformed reply ({what})",
  "ổ đĩa đã đầy, chưa cất được ảnh gốc": "the disk is full, the original photo could not be stored",
  "file ảnh đã bị dời hoặc xoá lúc nhập": "the photo file was moved or deleted during import",
  "không cất được ảnh gốc ({code})": "could not store the original photo ({code})",
  "ứng dụng không còn trên máy": "the app is no longer on this computer",
  "file ảnh đã bị dời hoặc xoá": "the photo file was moved or deleted",
  "hệ điều hành không mở được ({code})": "the system could not open it ({code})",
  "Cập nhật ngay": "Update now",
  "Thử lại": "Try again",
  "Chọn thư mục để lưu file xuất": "Choose a folder to save the exported files",
  "chưa chọn thư mục": "no folder chosen",
  "Chọn thư mục kho ảnh gốc": "Choose the original photos library folder",
  "Chọn thư mục chứa ảnh gốc": "Choose the folder that holds the original photos",
  "Quilmora đang chạy ở cổng {port}": "Quilmora is running on port {port}",
  "Một chương trình khác đang giữ cổng quen thuộc {usual}, nên album đã lưu khi app chạy ở cổng {usual} không hiện trong lần chạy này. Album đó không mất: đóng chương trình kia rồi mở lại Quilmora là thấy lại.":
    "Another program is holding the usual port {usual}, so albums saved while the app ran on port {usual} are not shown in this run. They are not lost: close that program and reopen Quilmora to see them again.",
};

export default dictionary;
