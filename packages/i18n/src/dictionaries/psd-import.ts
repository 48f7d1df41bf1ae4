import type { Dictionary } from "./dictionary";

/** Importing PSD files as layouts. */
const dictionary: Dictionary = {
  "Mẫu của tôi": "My layouts",
  "Chọn nhiều file một lúc, hoặc kéo file, thư mục vào đây.":
    "Choose several files at once, or drag files and folders here.",
  "Không đọc được thư mục đã thả.": "Could not read the folder you dropped.",
  "Không có file PSD nào trong số {n} file đã chọn.": "None of the {n} chosen files is a PSD file.",
  "Đã thêm {n} mẫu vào Mẫu của tôi": "Added {n} {n|template|templates} to My templates",
  "Đang đọc file {done}/{total}: {name}": "Reading file {done}/{total}: {name}",
  Dừng: "Stop",
  "Tiến độ đọc file": "Reading progress",
  "Đã dừng.": "Stopped.",
  "{ok} file đọc được, {bad} file lỗi.": "{ok} {ok|file|files} read, {bad} with errors.",
  "Thêm {n} mẫu từ file PSD": "Add {n} {n|template|templates} from PSD files",
  "Bỏ qua {n} file không phải PSD": "Skipped {n} {n|file that is|files that are} not PSD",
  "Danh sách file PSD": "List of PSD files",
  "Font thương mại không đi kèm file PSD. Bạn có thể chọn font gần giống trong kho của Quilmora; chữ vẫn sửa được sau khi thêm mẫu.":
    "Commercial fonts do not come with the PSD file. You can pick a similar font from the Quilmora library; the text stays editable after the template is added.",
  "Album này in tờ rời nên chưa dùng được mẫu hai trang liền. Mẫu vẫn được lưu để dùng cho album in liền trang.":
    "This album is printed as loose sheets, so it cannot use two-page layouts. The layout is still saved for lay-flat albums.",
  "Đang lưu mẫu…": "Saving templates…",
  "Mẫu được chọn cần có tên.": "Chosen templates need a name.",
  Huỷ: "Cancel",
  Đóng: "Close",
  "Lưu và chia sẻ lên kho cộng đồng": "Save and share to the community",
  "Lưu vào Mẫu của tôi": "Save to My templates",
  "Chờ tới lượt": "Waiting",
  "Đang đọc…": "Reading…",
  "Xong: {photos} ô ảnh, {texts} dòng chữ": "Done: {photos} photo frames, {texts} text lines",
  "Đang lưu…": "Saving…",
  "Đã lưu": "Saved",
  "Chưa lưu được ({code})": "Could not save ({code})",
  "Không thấy ô ảnh nào trong file này.": "No photo frames found in this file.",
  "File này là": "This file is",
  "Một trang": "Single page",
  "Hai trang liền": "Two-page spread",
  "Có chân (serif)": "Serif",
  "Không chân (sans)": "Sans serif",
  "Viết tay": "Script",
  "Chữ khối": "Display",
  "(tự chọn)": "(automatic)",
  "Font trên máy": "Fonts on this computer",
  "Hiện font trên máy": "Show fonts on this computer",
  "Đang đọc font trên máy…": "Reading fonts on this computer…",
  "Chưa được cho phép đọc font trên máy. Bấm lại và chọn Cho phép.":
    "Permission to read fonts was not granted. Click again and choose Allow.",
};

export default dictionary;
