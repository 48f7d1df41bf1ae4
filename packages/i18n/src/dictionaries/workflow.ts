import type { Dictionary } from "./dictionary";

/** Photo import and the first-run guide. */
const dictionary: Dictionary = {
  "Xem lại hướng dẫn": "Show the guide again",
  "Đưa ảnh vào trang": "Put photos on the page",
  "Bấm hoặc kéo một ảnh ở cột ảnh bên trái thả vào ô trên trang. Kéo nhiều ảnh cùng lúc vào mặt mở thì máy tự dàn bố cục hợp số ảnh.":
    "Click or drag a photo from the photo column on the left into a frame on the page. Drag several photos onto the spread at once and the app picks a layout that fits them.",
  "Ctrl + bấm: chọn nhiều ảnh": "Ctrl + click: select several photos",
  "Đổi bố cục": "Change the layout",
  "Phím L, Shift + L để lùi lại": "L key, Shift + L to go back",
  "Chỉnh ảnh và chữ": "Adjust photos and text",
  "Bấm một ảnh hoặc chữ trên trang, bảng này hiện các tuỳ chỉnh: viền, bóng, cỡ chữ, màu. Nhấp đúp vào ảnh để căn ảnh trong khung.":
    "Click a photo or text on the page and this panel shows its settings: border, shadow, font size, colour. Double-click a photo to position it in its frame.",
  "Mũi tên: dời ảnh trong khung · + / −: phóng · Ctrl + Alt + C / V: sao chép, dán kiểu":
    "Arrows: move the photo in its frame · + / −: zoom · Ctrl + Alt + C / V: copy, paste style",
  "Xuất file in": "Export print files",
  Tiếp: "Next",
  Xong: "Done",
  "Bỏ qua": "Skip",
  "Bước {i} / {n}": "Step {i} of {n}",
  Trước: "Previous",
  "Bước trước (phím ←)": "Previous step (← key)",
  "Bước tiếp (phím →)": "Next step (→ key)",
  "Xong, đóng hướng dẫn": "Done, close the guide",
  'Bấm "Chuyển bố cục" để xem kiểu dàn khác mà vẫn giữ nguyên ảnh. Muốn chọn mẫu khác, mở nhóm "Mẫu" ở cột trái.':
    'Click "Switch layout" to try another arrangement with the same photos. To pick a different template, open "Layouts" in the left column.',
  'Làm xong thì bấm "Xuất file" để kiểm tra và lưu file gửi nhà in. Muốn xem lại hướng dẫn này, mở menu "Trợ giúp" rồi chọn "Xem lại hướng dẫn".':
    'When you are done, click "Export" to check and save the files for the print shop. To see this guide again, open "Help" in the menu bar and choose "Show the guide again".',
  "Đã cập nhật ảnh {name} theo bản vừa sửa trên máy.":
    "Updated {name} to the version you just edited on your computer.",
  "Đã cập nhật {n} ảnh theo bản vừa sửa trên máy.":
    "Updated {n} {n|photo|photos} to the versions you just edited on your computer.",
  "Gửi khách duyệt": "Client review",
  "Duyệt album": "Album review",
  "Góp ý cho mặt này": "Notes for this spread",
  "Tôi đồng ý mặt này": "I approve this spread",
  "Ví dụ: đổi ảnh ô lớn sang ảnh cô dâu cười, chữ to hơn…":
    "For example: use the smiling bride photo in the big frame, larger text…",
  "Lời nhắn chung (nếu có)": "General message (optional)",
  "Tên của bạn": "Your name",
  "Gửi góp ý": "Send feedback",
  "Chép đoạn góp ý": "Copy feedback",
  "Đã chép": "Copied",
  "Tải file góp ý": "Download feedback file",
  "Gửi nguyên đoạn dưới đây cho thợ ảnh qua Zalo, Messenger hoặc email.":
    "Send the whole text below to your photographer by Zalo, Messenger or email.",
  Sau: "Next",
  "{ok} mặt đồng ý · {fix} mặt cần sửa · tổng {n} mặt": "{ok} approved · {fix} to change · {n} {n|spread|spreads}",
  "đồng ý": "approved",
  "cần sửa": "to change",
  "Hoặc gửi file duyệt": "Or send a review file",
  "Tạo file duyệt: một file .html chứa cả cuốn, mở được trên điện thoại và máy tính, không cần mạng.":
    "Create a review file: one .html file with the whole album. It opens on phones and computers, no internet needed.",
  "Gửi file cho khách qua Zalo, Messenger, email hoặc USB.":
    "Send the file to your client by Zalo, Messenger, email or USB.",
  "File được tạo ngay trên máy bạn. Quilmora không tải ảnh hay góp ý lên máy chủ.":
    "The file is made on your computer. Quilmora does not upload photos or feedback to any server.",
  "Tạo file duyệt": "Create review file",
  "Đang dựng mặt {done} trên {total}": "Rendering spread {done} of {total}",
  "file duyệt": "review file",
  "Thử lại": "Try again",
};

export default dictionary;
