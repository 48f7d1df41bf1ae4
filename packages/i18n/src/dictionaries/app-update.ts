import type { Dictionary } from "./dictionary";

/** The update card and the install and uninstall window. */
const dictionary: Dictionary = {
  "Có gì mới": "What's new",
  "Chưa lưu xong việc đang làm trước khi cập nhật": "Could not finish saving your work before updating",
  "Đang chuẩn bị…": "Getting ready…",
  "Cài đặt Quilmora": "Install Quilmora",
  "Tự dàn trang cả cuốn album chỉ trong vài phút": "Lay out a whole album automatically in minutes",
  "Ảnh của bạn ở lại trên máy, không tự tải lên":
    "Your photos stay on your computer and are never uploaded on their own",
  "Xuất file in chuẩn 300 DPI cho nhà in": "Export print-ready 300 DPI files for your printer",
  "Tạo biểu tượng ngoài màn hình": "Create a desktop shortcut",
  "Cài vào": "Install to",
  "Bản Quilmora cũ trên máy sẽ được thay thế. Album và cài đặt của bạn được giữ nguyên.":
    "The old Quilmora on this computer will be replaced. Your albums and settings are kept.",
  "Cài ngay": "Install",
  "Cập nhật lên bản {v}": "Update to version {v}",
  "Đang cài đặt…": "Installing…",
  "Đang cập nhật…": "Updating…",
  "Xong rồi, đang mở Quilmora…": "Done, opening Quilmora…",
  "Gỡ Quilmora khỏi máy": "Remove Quilmora from this computer",
  "Quilmora sẽ được gỡ khỏi máy này. Album của bạn được giữ lại, trừ khi bạn chọn xoá bên dưới.":
    "Quilmora will be removed from this computer. Your albums are kept unless you choose to delete them below.",
  "Xoá cả album và dữ liệu của Quilmora trên máy này": "Also delete Quilmora albums and data on this computer",
  "Ảnh gốc của bạn nằm ngoài Quilmora không bao giờ bị xoá.":
    "Your original photos outside Quilmora are never deleted.",
  "Thư mục này được giữ nguyên:": "This folder is kept as it is:",
  "Gỡ Quilmora": "Remove Quilmora",
  "Đang gỡ…": "Removing…",
  "Vỏ trả thông tin cài đặt sai dạng": "The app shell sent malformed install information",
  "Cập nhật Quilmora lên bản {v}": "Update Quilmora to version {v}",
  "Có bản mới": "Update available",
  "Có bản Quilmora mới {v}, bấm để xem": "New Quilmora {v} is available, click to view",
  "Bản Quilmora mới": "New Quilmora version",
  "Đang lưu rồi khởi động lại Quilmora…": "Saving, then restarting Quilmora…",
  "Đang tải bản {v}: {n}%": "Downloading version {v}: {n}%",
  "Đã tải xong bản {v}": "Version {v} downloaded",
  "Có bản Quilmora mới {v}": "New Quilmora {v} is available",
  "Đang tải bản {v}": "Downloading version {v}",
  "Tiến độ tải": "Download progress",
  "Đang lưu rồi khởi động lại…": "Saving, then restarting…",
  "Thử lại": "Try again",
  "Tải bản mới": "Download the new version",
  "Khởi động lại để cập nhật": "Restart to update",
  "Cập nhật ngay": "Update now",
  "Để sau": "Later",
};

export default dictionary;
