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
  "Album làm trong lần này vẫn an toàn: khi chạy lại ở cổng quen thuộc, Quilmora sẽ đề nghị mang chúng về.":
    "Albums made in this run are safe: when Quilmora runs on its usual port again, it offers to bring them over.",
  "Thử mở lại ở cổng quen thuộc": "Try reopening on the usual port",
  "Đang mở album lưu ở cổng {port}": "Showing the albums saved on port {port}",
  "Đây là các album đã lưu khi Quilmora chạy ở cổng {port}. Album ở cổng quen thuộc {usual} không hiện trong lần này.":
    "These are the albums saved while Quilmora ran on port {port}. Albums on the usual port {usual} are not shown in this run.",
  "Mang album về cổng quen thuộc": "Bring the albums to the usual port",
  "Về cổng quen thuộc": "Back to the usual port",
  "Còn album từ một lần chạy trước": "Albums from an earlier run",
  "Có lần một chương trình khác giữ cổng quen thuộc, nên Quilmora đã chạy ở cổng {port} và có thể đã lưu album ở đó. Các album ấy không hiện ở đây.":
    "Once, another program held the usual port, so Quilmora ran on port {port} and may have saved albums there. Those albums are not shown here.",
  "Có lần một chương trình khác giữ cổng quen thuộc, nên Quilmora đã chạy ở cổng {port} và lưu 1 album ở đó. Album ấy chưa hiện ở đây.":
    "Once, another program held the usual port, so Quilmora ran on port {port} and saved 1 album there. It is not shown here yet.",
  "Có lần một chương trình khác giữ cổng quen thuộc, nên Quilmora đã chạy ở cổng {port} và lưu {count} album ở đó. Các album ấy chưa hiện ở đây.":
    "Once, another program held the usual port, so Quilmora ran on port {port} and saved {count} albums there. They are not shown here yet.",
  "Mang về: Quilmora mở lại ở cổng đó, sao chép album về đây rồi mở lại như cũ. Album ở đó vẫn được giữ nguyên, album ở đây không bị ghi đè.":
    "Bringing them over: Quilmora reopens on that port, copies the albums here and reopens as before. The albums there stay as they are, and no album here is overwritten.",
  "Mang album về đây": "Bring the albums here",
  "Chỉ mở để xem": "Just open them",
  "Quilmora đang mở lại…": "Quilmora is reopening…",
  "Đang xuất file nên Quilmora chưa mở lại. Đợi xuất xong rồi thử lại.":
    "A file is being exported, so Quilmora has not reopened. Wait for the export to finish and try again.",
  "Album đang mở chưa lưu xong nên Quilmora chưa mở lại. Đợi vài giây rồi thử lại.":
    "The open album is not saved yet, so Quilmora has not reopened. Wait a few seconds and try again.",
  "Quilmora chưa tự mở lại được. Hãy đóng rồi mở lại Quilmora.":
    "Quilmora could not reopen by itself. Close Quilmora and open it again.",
  "Huỷ việc mang album": "Stop bringing the albums",
  "Chưa mở được đúng chỗ để mang album về": "Quilmora could not open where the albums are needed",
  "Để mang album về, Quilmora cần chạy ở cổng {port} nhưng lần này chưa chạy được ở đó: một chương trình khác có thể đang giữ cổng ấy, hoặc Quilmora đã bị đóng giữa chừng. Album vẫn an toàn ở cả hai nơi.":
    "To bring the albums over, Quilmora needs to run on port {port}, but it could not this time: another program may be holding that port, or Quilmora was closed partway. The albums are safe in both places.",
  "Chưa sao chép được mọi album": "Not every album could be copied",
  "Những album dưới đây chưa sao chép được nên Quilmora chưa mang album nào về. Album ở đây vẫn được giữ nguyên.":
    "The albums below could not be copied, so Quilmora has brought no album over. The albums here stay as they are.",
  "Chưa mang được album về": "The albums were not brought over",
  "Đang chuẩn bị mang album về": "Getting the albums ready to bring over",
  "Đang mang album về": "Bringing the albums over",
  "Quilmora sao chép từng album rồi tự mở lại ở cổng quen thuộc {usual}. Album ở đây vẫn được giữ nguyên.":
    "Quilmora copies each album, then reopens on the usual port {usual} by itself. The albums here stay as they are.",
  "Album mang về thành album mới ở đây; album đã có không bị ghi đè.":
    "The albums brought over become albums here; no album already here is overwritten.",
  "Album {n}/{total}": "Album {n} of {total}",
  "{name} (mang về)": "{name} (brought over)",
  "Đã mang 1 album về đây.": "1 album was brought here.",
  "Đã mang {count} album về đây.": "{count} albums were brought here.",
  "1 album đã có sẵn ở đây nên được giữ như cũ.": "1 album was here already and stays as it was.",
  "{count} album đã có sẵn ở đây nên được giữ như cũ.": "{count} albums were here already and stay as they were.",
  "Đã mang album về": "Albums brought over",
  "Bản ở cổng {port} vẫn được giữ nguyên.": "The albums on port {port} stay as they are.",
  "Chưa mang về được những album này; chúng vẫn còn nguyên ở cổng {port}.":
    "These albums were not brought over; they are still whole on port {port}.",
  "Chưa mang về được album “{name}”; album ấy vẫn còn nguyên ở cổng {port}.":
    "The album “{name}” was not brought over; it is still whole on port {port}.",
};

export default dictionary;
