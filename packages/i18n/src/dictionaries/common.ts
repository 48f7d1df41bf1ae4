import type { Dictionary } from "./dictionary";

/** Texts shared across screens: buttons, dialogs, error notes. */
const dictionary: Dictionary = {
  "Chọn thư mục Varsheen Agent": "Choose the Varsheen Agent folder",
  "Chọn thư mục sao lưu": "Choose a backup folder",
  Tệp: "File",
  Đóng: "Close",
  "Mã lỗi": "Error code",
  "Chép mã lỗi": "Copy error code",
  "Đã chép": "Copied",
  "Chi tiết": "Details",
  "Báo lỗi": "Report a bug",
  "Màn hình gặp lỗi hiển thị": "Something went wrong on screen",
  "Tải lại trang": "Reload page",
  "Gặp lỗi không lường trước": "Something unexpected went wrong",
  "Không tìm thấy album này trên máy": "This album isn't on this device",
  "Về danh sách album": "Back to albums",
  Huỷ: "Cancel",
  Không: "No",
  "Đóng app bây giờ?": "Close the app now?",
  "Đang xuất file. Đóng app bây giờ thì file đang làm sẽ dở.":
    "A file is being exported. If you close the app now, the file in progress will be left unfinished.",
  "Đóng app": "Close app",
  "Đóng app mà không lưu?": "Close the app without saving?",
  "{failure} (mã lỗi {code}). Đóng app bây giờ thì những thay đổi chưa lưu sẽ mất.":
    "{failure} (error code {code}). If you close the app now, the unsaved changes will be lost.",
  "Ở lại": "Stay",
  "Đóng, bỏ thay đổi": "Close and discard changes",
  "Các bước làm album": "Album steps",
  "Thêm ảnh": "Add photos",
  "Xuất file": "Export",
  "Nhóm element": "Element groups",
  "Kho element": "Element library",
  "Thuộc tính": "Properties",
  "Chữ thường": "Lowercase",
  "Chữ lớn, hiện tên các nút": "Large text, show button names",
  "Chưa lưu được thay đổi": "Your changes weren't saved",
  "lưu album {id}": "save album {id}",
  "trước khi đóng app": "before closing the app",
  "trước khi tải lại trang": "before reloading the page",
  "Tải lại mà không lưu?": "Reload without saving?",
  "{failure} (mã lỗi {code}). Tải lại bây giờ thì những thay đổi chưa lưu sẽ mất.":
    "{failure} (error code {code}). If you reload now, the unsaved changes will be lost.",
  "Tải lại, bỏ thay đổi": "Reload and discard changes",
  "Đang nhập nốt {n} ảnh đang dở…": "Finishing the {n} {n|photo|photos} being imported…",
  "Đang lưu album…": "Saving the album…",
  "Quilmora sẽ đóng khi xong.": "Quilmora closes when it is done.",
  "Trang sẽ tải lại khi xong.": "The page reloads when it is done.",
  "Quilmora sẽ khởi động lại khi xong.": "Quilmora restarts when it is done.",
};

export default dictionary;
