import type { Dictionary } from "./dictionary";

/** Yearbook class lists and the yearbook panel. */
const dictionary: Dictionary = {
  "Kỷ yếu: danh sách lớp": "Yearbook: class list",
  'Trong Excel, chọn các cột Họ tên, Chức vụ, Câu nói (có thể cả cột Ảnh ghi tên file ảnh thẻ), chép rồi dán vào đây. Ảnh thẻ đặt tên theo họ tên (ví dụ "Nguyen Thu Lan.jpg") để máy tự ghép.':
    'In Excel, select the Name, Role and Quote columns (and a Photo column with portrait file names if you have one), copy and paste here. Name portrait files after each student (for example "Nguyen Thu Lan.jpg") so they match automatically.',
  "Danh sách lớp": "Class list",
  "Dán danh sách từ Excel…": "Paste the list from Excel…",
  "Đọc danh sách": "Read list",
  "Mở file Excel, CSV": "Open Excel or CSV file",
  "{n} bạn, {k} bạn đã có ảnh thẻ.": "{n} {n|student|students}, {k} with a portrait.",
  "Chưa có ảnh thẻ: {list}.": "No portrait yet: {list}.",
  "Mỗi trang": "Per page",
  "{n} bạn": "{n} {n|student|students}",
  "Mỗi bạn xuất hiện ít nhất": "Each student appears at least",
  "Hiện chức vụ": "Show role",
  "Hiện câu nói": "Show quote",
  "Thêm các trang chân dung": "Add portrait pages",
  "Đã thêm {n} mặt chân dung vào cuối album. Hoàn tác được trong trình sửa.":
    "Added {n} portrait spreads at the end of the album. You can undo in the editor.",
  "Bạn nào cũng xuất hiện ít nhất {n} lần.": "Every student appears at least {n} {n|time|times}.",
  '{k} bạn xuất hiện chưa đủ {n} lần: {list}. Thêm ảnh có tên file bắt đầu bằng họ tên của bạn đó (ví dụ "Nguyen Thu Lan 2.jpg") rồi đưa vào trang.':
    '{k} {k|student appears|students appear} fewer than {n} {n|time|times}: {list}. Add photos whose file names start with that student\'s name (for example "Nguyen Thu Lan 2.jpg") and place them on pages.',
  "{name} ({c} lần)": "{name} ({c} {c|time|times})",
  "Không đọc được tên nào. Bảng cần có cột Họ tên (hoặc cột đầu là họ tên).":
    "No names found. The table needs a Name column (or names in the first column).",
};

export default dictionary;
