import type { Dictionary } from "./dictionary";

/** Print checks, the history and client review panels. */
const dictionary: Dictionary = {
  "Lịch sử: quay về bản đã lưu trước đó": "History: go back to an earlier saved version",
  "Lịch sử": "History",
  "Lịch sử album": "Album history",
  Đóng: "Close",
  "Quilmora tự lưu lại album vào lần sửa đầu mỗi ngày và trước mỗi lần xuất bản in, giữ 30 bản gần nhất trên máy này.":
    "Quilmora saves a copy of the album the first time you edit it each day and before every print export, keeping the 30 most recent on this computer.",
  "Đang mở lịch sử…": "Opening history…",
  "Chưa có bản lưu nào. Quilmora lưu bản đầu tiên khi bạn sửa album vào một ngày khác, hoặc khi xuất bản in.":
    "No saved versions yet. Quilmora saves the first one when you edit the album on another day, or when you export for print.",
  "Bản đầu ngày": "Start of the day",
  "Trước khi xuất bản in": "Before print export",
  "Trước khi quay về bản cũ": "Before going back to an older version",
  "{n} trang": "{n} {n|page|pages}",
  "{n} ảnh": "{n} {n|photo|photos}",
  "Quay về bản này": "Go back to this version",
  "Quay về bản lúc {time}": "Go back to the version from {time}",
  "Đang mở…": "Opening…",
  "Đã quay về bản lúc {time}. Bấm Hoàn tác (Ctrl + Z) nếu muốn lấy lại bản vừa rồi.":
    "Went back to the version from {time}. Press Undo (Ctrl + Z) to get the previous one back.",
  "Góp ý của khách": "Client feedback",
  "Góp ý": "Feedback",
  "{n} mặt cần sửa": "{n} {n|spread|spreads} to change",
  "Đoạn góp ý khách gửi lại": "Feedback text from your client",
  "Quay lại": "Back",
  "Đọc góp ý": "Read feedback",
  "Nhận lúc {date}": "Received {date}",
  "{ok} mặt đồng ý, {fix} mặt cần sửa, {done} mặt đã sửa": "{ok} approved, {fix} to change, {done} changed",
  "{n} mặt khách chưa duyệt": "{n} {n|spread|spreads} not reviewed yet",
  "Trang {a}–{b}": "Pages {a}–{b}",
  "Mở mặt này": "Open this spread",
  "Đã sửa xong": "Done",
  "Không có mặt nào cần sửa.": "Nothing to change.",
  "Khách đồng ý cả cuốn, không có mặt nào cần sửa.": "Your client approved the whole album. Nothing to change.",
  "Xoá góp ý": "Clear feedback",
  "Dán góp ý mới": "Paste new feedback",
  "Góp ý của khách cho mặt này": "Client feedback for this spread",
  "Kiểm tra trước khi in": "Pre-print check",
  "Đóng (Esc)": "Close (Esc)",
  "Đang kiểm…": "Checking…",
  "Kết quả kiểm tra": "Check results",
  "Đi tới": "Go to",
  "Đi tới {place}": "Go to {place}",
  "Đây là lời nhắc: bạn vẫn xuất file được.": "These are reminders: you can still export.",
  "Sang Xuất file": "Go to Export",
  "đọc lịch sử album": "reading album history",
  "bản lúc {time}": "version from {time}",
  "Chuẩn phổ biến: PDF 300 DPI, xén 3 mm": "Common: PDF 300 DPI, 3 mm bleed",
  "Lab in ảnh: JPG 300 DPI, sRGB, xén 3 mm": "Photo lab: JPG 300 DPI, sRGB, 3 mm bleed",
  "In offset, photobook: PDF có dấu cắt, dấu gấp, xén 5 mm":
    "Offset, photobook: PDF with crop and fold marks, 5 mm bleed",
  "Xưởng cần TIFF: TIFF 300 DPI, Adobe RGB, xén 3 mm": "TIFF lab: TIFF 300 DPI, Adobe RGB, 3 mm bleed",
  "Còn ô ảnh trống, khi in sẽ là ô trắng": "Some photo boxes are empty and will print blank",
  "Có chữ nằm ngoài lề an toàn, dễ bị xén mất khi cắt": "Some text is outside the safe area and may be trimmed off",
  "Mã QR in cỡ {now} mm, nhỏ quá để quét. Phóng to tối thiểu {min} mm":
    "The QR code prints at {now} mm, too small to scan. Make it at least {min} mm",
  "Logo, chữ ký hoặc ảnh của tôi nằm ngoài lề an toàn, dễ bị xén mất khi cắt":
    "A logo, signature or personal image is outside the safe margin and may be trimmed off",
  "Có chữ hoặc logo vắt qua gáy, in tờ rời sẽ bị cắt đôi":
    "Text or a logo crosses the spine and will be split in two with separate sheets",
  "Chưa điền {names}: chữ đang hiện tên, ngày mẫu và sẽ in ra như vậy":
    "{names} not filled in: sample names or dates are shown and will print as they are",
  "{n} ảnh có hệ màu rộng hơn sRGB, file in đang chọn sRGB nên màu rất rực có thể dịu đi. Chọn Adobe RGB nếu xưởng in nhận":
    "Photos with a wider gamut than sRGB: {n}. The print file is set to sRGB, so very vivid colors may soften. Choose Adobe RGB if your lab accepts it",
  "Cần cho phép đọc lại {n} ảnh gốc trước khi in (bấm ở trang Xuất file)":
    "Original photos needing permission to be read again before printing: {n} (use the button on the Export page)",
  "Mất ảnh gốc của một ô ảnh (ảnh đã bị xoá khỏi máy)":
    "A photo box is missing its original photo (it was deleted from this device)",
  'Ảnh "{name}" bị phóng to quá ({ppi} PPI), in sẽ mờ. Thu nhỏ ô ảnh hoặc giảm độ phóng':
    'Photo "{name}" is enlarged too much ({ppi} PPI) and will print blurry. Make the photo box smaller or zoom out',
  'Ảnh "{name}" hơi thiếu nét ({ppi} PPI), in có thể hơi mềm':
    'Photo "{name}" is a little low on detail ({ppi} PPI) and may print slightly soft',
  'Ảnh "{name}" dùng hệ màu CMYK, màu in có thể lệch. Nên chuyển ảnh sang RGB rồi thêm lại':
    'Photo "{name}" uses CMYK color, so print colors may shift. Convert it to RGB and add it again',
  'Ảnh "{name}" vắt qua gáy, in tờ rời sẽ bị cắt đôi':
    'Photo "{name}" crosses the gutter and will be cut in half if printed as separate pages',
  'Ảnh của tôi "{name}" nhỏ so với cỡ in ({ppi} PPI), in sẽ mờ. Thu nhỏ trên trang hoặc dùng file lớn hơn':
    'My image "{name}" is small for its print size ({ppi} PPI) and will print blurry. Make it smaller on the page or use a larger file',
  'Ảnh của tôi "{name}" hơi thiếu nét ({ppi} PPI), in có thể hơi mềm':
    'My image "{name}" is slightly low on detail ({ppi} PPI) and may print a little soft',
  'Chữ "{text}" còn dấu ngoặc nhọn, sẽ in ra nguyên như vậy':
    'The text "{text}" still has curly braces and will print exactly like that',
  'Chữ "{text}" vẫn là chữ mẫu. Sửa lại, hoặc bỏ qua nếu bạn cố ý giữ':
    'The text "{text}" is still placeholder text. Edit it, or ignore this if you meant to keep it',
  'Khách góp ý mặt này mà chưa đánh dấu đã sửa: "{note}"':
    'The client left a note on this spread that is not marked done: "{note}"',
  'Máy này không có file "{name}" của Kho ảnh của tôi. Thêm lại đúng file đó vào Kho ảnh của tôi, hoặc xoá nó khỏi trang':
    'This computer does not have "{name}" from My images. Add that same file to My images again, or remove it from the page',
  'Không còn file gốc của ảnh "{name}". Tìm lại ảnh gốc hoặc thay ảnh khác':
    'The original file of "{name}" is gone. Find the original or replace the photo',
  'Tạo file duyệt ở trang Xuất file ("Gửi khách duyệt"), gửi cho khách. Khách gửi lại một đoạn chữ: dán nguyên đoạn đó vào đây.':
    'Create a review file on the Export page ("Client review") and send it to your client. They send back a short text: paste all of it here.',
  "duyệt album, khách duyệt": "album review, client approval",
  'Khách đồng ý hoặc ghi chú từng mặt rồi gửi lại một đoạn chữ. Bạn dán đoạn đó vào nút "Góp ý của khách" trong trình sửa.':
    'Your client approves or comments on each spread and sends back a short text. Paste it into "Client feedback" in the editor.',
  "Nên chọn dấu mờ để khách khó đem ảnh duyệt đi in nơi khác. Bản in không có logo.":
    "Choose a faint mark so your client cannot easily print the review images elsewhere. Print files never carry the logo.",
  Logo: "Logo",
  "Phông chữ": "Font",
  "Kiểu dấu": "Mark style",
  "Vị trí": "Position",
  'Xem từng mặt album. Mặt nào ưng thì đánh dấu đồng ý, mặt nào cần sửa thì ghi chú. Xong bấm "Gửi góp ý" rồi chép đoạn chữ gửi lại cho thợ ảnh.':
    'Look through each spread. Approve the ones you like and write a note on the ones to change. Then click "Send feedback" and copy the text back to your photographer.',
};

export default dictionary;
