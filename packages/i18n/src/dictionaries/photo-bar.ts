import type { Dictionary } from "./dictionary";

/** The stage's photo quick bar and overlays. */
const dictionary: Dictionary = {
  "Bìa album: bìa sau, gáy, bìa trước": "Album cover: back, spine, front",
  "Mặt mở trang {a} và {b}": "Spread, pages {a} and {b}",
  "Vùng xén {n} mm": "Bleed {n} mm",
  "Đường cắt": "Trim line",
  "Lề an toàn {n} mm": "Safe margin {n} mm",
  "Đổi chỗ": "Swap",
  "Thêm vào chữ": "Add to text",
  "Thay ảnh": "Replace photo",
  "Đặt ảnh vào ô": "Put photo in frame",
  "Kéo để xoay": "Drag to rotate",
  "Bấm đúp để dời, phóng ảnh trong ô": "Double-click to move and zoom the photo in its frame",
  "Công cụ cho ảnh đang chọn": "Tools for the selected photo",
  "Căn ảnh trong ô": "Adjust photo in frame",
  "Xong căn ảnh": "Done adjusting",
  "Căn ảnh": "Adjust",
  "Đặt lại khung cắt": "Reset crop",
  "Đặt lại": "Reset",
  "Lật ngang": "Flip horizontally",
  "Xoay ảnh 90°": "Rotate photo 90°",
  "Xoay ảnh": "Rotate",
  "Chỉnh màu ảnh": "Adjust photo colours",
  "Chỉnh màu": "Colours",
  "Bỏ ảnh khỏi ô": "Remove photo from frame",
  "Bỏ ảnh": "Remove",
  "Bấm vào trang để gõ chữ · Bấm vào chữ có sẵn để sửa · Esc để thôi":
    "Click the page to type · Click existing text to edit it · Esc to stop",
  "Kéo hoặc bấm phím mũi tên để căn ảnh trong khung · Lăn chuột hoặc + / − để phóng · Esc để xong":
    "Drag or use the arrow keys to reframe · Scroll or + / − to zoom · Esc when done",
  "Mặt này còn trống": "This spread is empty",
  "Kéo một hoặc nhiều ảnh từ cột ảnh bên trái thả vào đây, máy tự chọn bố cục hợp số ảnh.":
    "Drag one or more photos from the photo column on the left and drop them here. A layout that fits the number of photos is picked for you.",
  "Thả để dàn các ảnh này vào mặt mở": "Drop to lay out these photos on the spread",
  "Thả ảnh từ máy vào ô để thay, thả chỗ trống để thêm vào mặt này":
    "Drop a photo from your computer on a frame to replace it, or on an empty spot to add it to this spread",
  "Thả vào ô ảnh để thay, thả chỗ trống để thêm vào mặt này":
    "Drop on a photo frame to replace it, or on empty space to add to this spread",
};

export default dictionary;
