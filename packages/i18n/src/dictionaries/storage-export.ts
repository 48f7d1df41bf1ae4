import type { Dictionary } from "./dictionary";

/** Print export, the export page and storage figures. */
const dictionary: Dictionary = {
  "Ảnh gốc: chưa có ảnh nào.": "Originals: no photos yet.",
  "Ảnh gốc: {link} ảnh giữ tại chỗ, {copy} ảnh đã chép vào app ({size}).":
    "Originals: {link} kept in place, {copy} copied into the app ({size}).",
  "Dung lượng trên máy này": "Space on this device",
  "Đang xem dung lượng…": "Checking space…",
  "Chưa xem được dung lượng album và ảnh xem trước.": "Could not check the space used by albums and previews.",
  "Album và ảnh xem trước trong app đang chiếm {used}.": "Albums and previews in the app take {used}.",
  "Chưa xem được ảnh gốc: app chưa trả lời. Hãy mở lại Quilmora.":
    "Could not check originals: the app did not answer. Reopen Quilmora.",
  "Trình duyệt này không cho biết dung lượng đã dùng.": "This browser does not report how much space is used.",
  "Album và ảnh đang chiếm {used}, trình duyệt cho dùng tối đa khoảng {quota}.":
    "Albums and photos take {used}; the browser allows up to about {quota}.",
  "Dung lượng đã dùng": "Space used",
  "Trình duyệt đã được dặn giữ dữ liệu album lâu dài, không tự dọn khi máy thiếu chỗ.":
    "The browser has been asked to keep album data long term and will not clear it when space runs low.",
  "Trình duyệt chưa hứa giữ dữ liệu album lâu dài: khi máy thiếu chỗ, nó có thể tự dọn. Hãy xin giữ lâu dài, và sao lưu album ra thư mục.":
    "The browser has not promised to keep album data long term: when space runs low it may clear it. Ask it to keep the data, and back albums up to a folder.",
  "Xin giữ dữ liệu lâu dài": "Keep my data long term",
  "Trình duyệt này không cho biết dữ liệu có được giữ lâu dài không.":
    "This browser does not say whether data is kept long term.",
  "Tự sao lưu": "Automatic backup",
  "Tự sao lưu ra thư mục cần Chrome hoặc Edge trên máy tính. Bạn vẫn sao lưu tay được ở nút của từng album.":
    "Automatic backup to a folder needs Chrome or Edge on a computer. You can still back up each album by hand.",
  "Album chỉ nằm trong trình duyệt này. Chọn một thư mục (ổ cứng ngoài, thư mục Google Drive hay OneDrive trên máy): mỗi ngày Quilmora tự ghi bản sao lưu các album có thay đổi, giữ {n} bản gần nhất.":
    "Your albums live only in this browser. Pick a folder (an external drive, or a Google Drive or OneDrive folder on this computer): every day Quilmora writes a backup of albums that changed and keeps the latest {n}.",
  "Chọn thư mục sao lưu": "Choose a backup folder",
  "Cho phép và sao lưu": "Allow and back up",
  "Khi nào": "When",
  "Mỗi ngày và sau khi xuất file in": "Every day and after exporting print files",
  "Chỉ sau khi xuất file in": "Only after exporting print files",
  Giữ: "Keep",
  "{n} bản": "{n} copies",
  "Sao lưu ngay": "Back up now",
  "Đang sao lưu…": "Backing up…",
  "{time}: đã sao lưu {n} album.": "{time}: backed up {n} albums.",
  "Chưa sao lưu được: {list}.": "Could not back up: {list}.",
  Tắt: "Turn off",
  "Xuất file bị dừng giữa chừng": "The export stopped partway through",
  "Quay lại sửa": "Back to editing",
  "Xuất file": "Export",
  "Album đã xong. Bạn muốn dùng để làm gì?": "Your album is ready. What will you use it for?",
  "Đem đi in": "Print",
  "Đăng mạng xã hội": "Share on social media",
  "Gửi khách duyệt": "Client review",
  "Gửi nhà in": "Send to printer",
  "Cần chú ý": "Needs attention",
  "Kiểm tra trước khi in": "Pre-print check",
  "Cài đặt in": "Print settings",
  "Lưu ảnh để đăng": "Save images for sharing",
  "chọn thư mục lưu": "choosing the save folder",
  "ảnh mạng xã hội": "social media images",
  "Cả cuốn": "Whole album",
  Bìa: "Cover",
  "Quy cách xưởng in": "Print lab spec",
  "Tự chọn bên dưới": "Custom (set below)",
  "Có sẵn": "Built-in",
  "Đã lưu": "Saved",
  "Lưu lại quy cách": "Update spec",
  "Lưu quy cách": "Save spec",
  "Loại file": "File type",
  "Chất lượng cao": "High quality",
  "Không mất dữ liệu": "Lossless",
  "Hệ màu": "Color space",
  "số trang (01-02)": "page numbers (01-02)",
  "số thứ tự tấm (01, 02…)": "sheet number (01, 02…)",
  "tổng số tấm": "total sheets",
  "ngày xuất (20261113)": "export date (20261113)",
  "Sẵn sàng để in": "Ready to print",
  "{n} ảnh: {list}": "{n} photos: {list}",
  "Ảnh gốc nằm trên máy bạn. Trình duyệt cần bạn cho phép đọc lại {n} ảnh gốc trước khi in (một lần bấm).":
    "Your original photos stay on your computer. The browser needs your permission to read {n} originals again before printing (one click).",
  "Cho phép đọc ảnh gốc": "Allow reading originals",
  "Lưu bản in vào đâu": "Where to save the print files",
  "Thư mục Tải về": "Downloads folder",
  "Gom thành một file (PDF hoặc ZIP).": "Bundled into one file (PDF or ZIP).",
  "Thư mục tôi chọn": "A folder I choose",
  "Ghi từng tấm ngay khi xong, nhẹ máy hơn. Bấm Huỷ thì các tấm đã xong vẫn còn.":
    "Each sheet is written as soon as it is ready, using less memory. If you cancel, finished sheets are kept.",
  "Còn dưới 1 phút": "Less than a minute left",
  "Còn khoảng {n} phút": "About {n} min left",
};

export default dictionary;
