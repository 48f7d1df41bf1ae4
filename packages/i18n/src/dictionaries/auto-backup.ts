import type { Dictionary } from "./dictionary";

/** Automatic backups and album file actions. */
const dictionary: Dictionary = {
  "sao lưu album {name}": "backing up album {name}",
  "{name} (khôi phục)": "{name} (restored)",
  "{name} (bản sao)": "{name} (copy)",
  "nhân bản album {name}": "duplicating album {name}",
  "Mẫu từ {name}": "Template from {name}",
  "dùng album {name} làm mẫu": "using album {name} as a template",
  'Đã lưu "{file}" vào thư mục Tải về. File chứa album và ảnh xem trước, không chứa ảnh gốc.':
    'Saved "{file}" to your Downloads folder. It holds the album and previews, not the original photos.',
  'Đã mở "{name}" thành album mới (album này đã có trên máy, không bị ghi đè).':
    'Opened "{name}" as a new album (this album already exists here and was not overwritten).',
  'Đã mở album "{name}" từ file sao lưu.': 'Opened album "{name}" from the backup.',
  'Đã nhân bản album "{name}".': 'Duplicated album "{name}".',
  'Đang sao lưu "{name}": {done}/{total} ảnh…': 'Backing up "{name}": {done}/{total} {total|photo|photos}…',
  'Đang mở "{name}": {done}/{total} ảnh…': 'Opening "{name}": {done}/{total} {total|photo|photos}…',
  'Trình duyệt cần bạn cho phép lại để ghi vào thư mục "{name}".':
    'The browser needs your permission again to write to the "{name}" folder.',
  'Quilmora cần bạn cho phép lại để ghi vào thư mục "{name}".':
    'Quilmora needs your permission again to write to the "{name}" folder.',
  'Đang sao lưu vào thư mục "{name}".': 'Backing up to the "{name}" folder.',
  'Mỗi album một thư mục con, mỗi ngày một file .quilmora (album và ảnh xem trước, không chứa ảnh gốc). Mở lại bằng "Mở album từ file sao lưu".':
    'One subfolder per album, one .quilmora file per day (album and previews, not the original photos). Open one with "Open album from backup file".',
  "Chọn thư mục đang chứa ảnh gốc (cả thư mục con). Quilmora so tên, dung lượng rồi nội dung từng ảnh.":
    "Choose the folder that holds the originals (subfolders included). Quilmora compares names, sizes and then the content of each photo.",
  "Đang so ảnh {done}/{total}, đã tìm lại {found} ảnh…": "Comparing photo {done}/{total}, found {found} so far…",
  "Tìm ảnh gốc": "Finding originals",
  'Thêm lại các ảnh đó bằng nút "Chọn ảnh trên máy": Quilmora nhận ra ảnh cũ và giữ nguyên các trang.':
    'Add those photos again with "Choose photos on this computer": Quilmora recognises them and keeps your pages as they are.',
};

export default dictionary;
