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
  // Print settings panels and the pre-print check list.
  "Đang kiểm file ảnh gốc…": "Checking original files…",
  "Có lỗi cần sửa trước khi in": "Some problems need fixing before printing",
  "Nên xem lại {n} điều trước khi in": "Worth a look before printing: {n}",
  "Còn {n} mặt khác.": "{n} more spreads.",
  "Đủ file ảnh gốc": "All original files found",
  "Ảnh gốc": "Original files",
  "Ảnh đủ nét ở cỡ in": "Photos are sharp enough at print size",
  "Độ nét khi in": "Print sharpness",
  "Không còn ô ảnh trống": "No empty photo boxes",
  "Ô ảnh trống": "Empty photo boxes",
  "Chữ nằm trong lề an toàn": "Text is inside the safe margin",
  "Lề an toàn và gáy": "Safe margin and spine",
  "Không còn chữ mẫu": "No placeholder text left",
  "Chữ mẫu, chữ chưa điền": "Placeholder and unfilled text",
  "Hệ màu ổn": "Color space is fine",
  "Mã QR và góp ý của khách ổn": "QR codes and client feedback are fine",
  "Mã QR, góp ý của khách": "QR codes, client feedback",
  "Ảnh JPEG 100%, giữ trọn màu (4:4:4). Nhẹ, xưởng nào cũng nhận.":
    "JPEG images at 100%, full color (4:4:4). Light, and every lab accepts it.",
  "Ảnh nén kiểu ZIP, giữ nguyên từng điểm ảnh. Nặng hơn nhiều, tới khoảng {size} mỗi tấm.":
    "ZIP-compressed images that keep every pixel. Much larger, up to about {size} per sheet.",
  "JPG chất lượng 100%, giữ trọn màu (4:4:4), có ghi DPI. Định dạng JPG luôn có nén; muốn file không nén hoàn toàn, chọn TIFF.":
    "JPG at 100% quality, full color (4:4:4), with the DPI recorded. JPG is always compressed; for fully uncompressed files, choose TIFF.",
  "Độ sâu màu": "Color depth",
  "Ảnh JPG từ máy ảnh chỉ có 8 bit màu; 16 bit không làm ảnh nét hơn, chỉ giữ các vùng chuyển màu mịn, không bị sọc.":
    "Camera JPGs have only 8 bits of color; 16 bit does not make photos sharper, it only keeps smooth gradients free of banding.",
  "Trình duyệt này chỉ dựng được 8 bit: file vẫn là 16 bit nhưng không mịn hơn. Dùng Chrome hoặc Edge bản mới để được trọn 16 bit.":
    "This browser can only render 8 bit: the file is still 16 bit but no smoother. Use a recent Chrome or Edge for full 16 bit.",
  "Cách lưu TIFF": "TIFF storage",
  "Nén LZW, không mất dữ liệu": "LZW compression, lossless",
  "Không nén": "Uncompressed",
  "Mỗi tấm {sheet}, cả cuốn {book}.": "{sheet} per sheet, {book} for the whole album.",
  "Đặt tên cho quy cách (ví dụ tên xưởng).": "Name the spec (for example, the lab's name).",
  "Độ phân giải phải từ 72 đến 1200 DPI.": "Resolution must be between 72 and 1200 DPI.",
  "Vùng xén phải từ 0 đến 20 mm.": "Bleed must be between 0 and 20 mm.",
  "Tên file có ký tự không dùng được ({chars}).": "The file name has characters that cannot be used ({chars}).",
  "Độ dày tờ phải từ 0,05 đến 5 mm.": "Sheet thickness must be between 0.05 and 5 mm.",
  "Đã lưu đủ 40 quy cách. Xoá bớt quy cách không dùng.": "You have 40 specs saved. Delete some you no longer use.",
  "Không sửa được quy cách có sẵn.": "Built-in specs cannot be changed.",
  "Quy cách đang chọn có giá trị không lưu được.": "The selected spec holds a value that cannot be saved.",
  "Chưa lưu được quy cách: bộ nhớ của trình duyệt đã đầy.": "The spec was not saved: the browser's storage is full.",
  "Chưa lưu được quy cách: trình duyệt không cho lưu dữ liệu trên máy này.":
    "The spec was not saved: the browser does not allow saving data on this computer.",
  "Xưởng này cần xén {p} mm mỗi cạnh, album đang để {a} mm.":
    "This lab needs {p} mm bleed on each edge; the album has {a} mm.",
  "Đổi vùng xén thành {n} mm": "Change the bleed to {n} mm",
  "Xưởng này dùng tờ dày {n} mm: gáy bìa sẽ tính lại.":
    "This lab uses {n} mm sheets: the cover spine will be recalculated.",
  "Dùng độ dày tờ của xưởng": "Use the lab's sheet thickness",
  "Dấu cắt": "Crop marks",
  "Dấu gấp ở gáy": "Fold mark at the spine",
  "Dấu cắt, dấu gấp chỉ có ở file PDF.": "Crop and fold marks are only available in PDF files.",
  "Tên file, lưu quy cách": "File names, save spec",
  "Mẫu tên file (JPG, TIFF)": "File name pattern (JPG, TIFF)",
  "Lưu cài đặt này thành quy cách xưởng": "Save these settings as a lab spec",
  "Ví dụ: Xưởng Ánh Dương, album 30×30": "For example: Anh Duong Lab, 30×30 album",
  "Xoá quy cách": "Delete spec",
  "Quy cách lưu cả vùng xén và độ dày tờ của album này. Lưu trên máy này.":
    "The spec also keeps this album's bleed and sheet thickness. Saved on this computer.",
  "Album có {n} ảnh dải màu rộng. Nếu tiệm in nhận Adobe RGB, chọn Adobe RGB để giữ màu tươi như ảnh gốc.":
    "Wide-gamut photos in this album: {n}. If your lab accepts Adobe RGB, choose it to keep colors as vivid as the originals.",
  "Trình duyệt này chưa dựng được dải màu rộng: file vẫn đúng chuẩn Adobe RGB nhưng màu không rộng hơn sRGB. Mở bằng Chrome, Edge hoặc Safari để giữ trọn màu.":
    "This browser cannot render wide-gamut color yet: the file is still proper Adobe RGB, but its colors are no wider than sRGB. Open Quilmora in Chrome, Edge or Safari to keep the full range.",
  "Chuẩn chung, hợp với hầu hết tiệm in ảnh. Chọn cái này nếu bạn chưa chắc.":
    "The common standard, right for most photo labs. Choose this if you are not sure.",
  "Dải màu rộng hơn, xanh lá và xanh ngọc tươi hơn. Chỉ chọn khi tiệm in yêu cầu.":
    "A wider range of color, with more vivid greens and cyans. Choose it only when your lab asks for it.",
};

export default dictionary;
