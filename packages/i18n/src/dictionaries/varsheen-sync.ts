import type { Dictionary } from "./dictionary";

/** Keeping albums in step with the partner photo service. */
const dictionary: Dictionary = {
  "Lấy lại": "Try again",
  "Đang lấy danh sách ảnh từ Varsheen…": "Getting the photo list from Varsheen…",
  "Đang tải ảnh từ Varsheen: {done} trên {total}": "Downloading photos from Varsheen: {done} of {total}",
  Dừng: "Stop",
  "Tài khoản Varsheen chưa kết nối hoặc vừa ngắt kết nối. Kết nối lại, Quilmora sẽ tự lấy ảnh tiếp.":
    "Your Varsheen account is not connected or was just disconnected. Connect again and Quilmora will carry on getting the photos.",
  "Khách chưa chọn ảnh nào trong album Varsheen này.":
    "Your client has not picked any photos in this Varsheen album yet.",
  "Lấy cả album": "Get the whole album",
  "Album Varsheen này chưa có ảnh nào tải được.": "This Varsheen album has no photos that can be downloaded.",
  "Chưa ảnh nào tải được: {hint}": "No photo could be downloaded: {hint}",
  "Mã lỗi {code}": "Error code {code}",
  "Không thấy album này trong tài khoản Varsheen của bạn: album có thể đã bị xoá, hoặc tài khoản Varsheen dùng email khác với email đăng nhập Quilmora.":
    "This album is not in your Varsheen account: it may have been deleted, or your Varsheen account uses a different email from your Quilmora sign-in.",
  "Kết nối Varsheen đang tắt. Bạn vẫn thêm ảnh từ máy như thường.":
    "The Varsheen connection is off. You can still add photos from this computer as usual.",
  "lấy ảnh từ Varsheen": "getting photos from Varsheen",
  "Đã lấy {n} ảnh từ Varsheen.": "Got {n} {n|photo|photos} from Varsheen.",
  "{n} bản đã chỉnh": "{n} edited",
  "{n} bản gốc": "{n} {n|original|originals}",
  "Đã dừng. {n} ảnh đã lấy từ Varsheen vẫn ở trong album.":
    "Stopped. The {n} {n|photo|photos} already taken from Varsheen {n|stays|stay} in the album.",
  "Đóng thông báo": "Close message",
  "{n} ảnh chưa lấy được: {hint} (ảnh đã có không bị nhân đôi).":
    "{n} {n|photo|photos} could not be downloaded: {hint} (photos already added are not duplicated).",
  "{n} ảnh chỉ lấy được bản xem trước (khoảng 1600 px), in khổ lớn sẽ không nét. Bước kiểm tra trước khi in sẽ chỉ ra các ảnh này.":
    "Only a preview (about 1600 px) was available for {n} {n|photo|photos}, so large prints will not be sharp. The pre-print check will point them out.",
  "Khách đã bỏ chọn ảnh này trên Varsheen": "The client unpicked this photo on Varsheen",
  "khách đã bỏ chọn trên Varsheen": "unpicked by the client on Varsheen",
  "Ẩn góp ý của khách trên ảnh ({n} ảnh có góp ý)":
    "Hide client notes on photos ({n} {n|photo has a note|photos have notes})",
  "Hiện góp ý của khách trên ảnh ({n} ảnh có góp ý)":
    "Show client notes on photos ({n} {n|photo has a note|photos have notes})",
  "Góp ý": "Notes",
  "Khách vừa đổi trên Varsheen: {list}.": "The client made changes on Varsheen: {list}.",
  "chọn thêm {n} ảnh": "picked {n} more photos",
  "bỏ chọn {n} ảnh": "unpicked {n} {n|photo|photos}",
  "chọn lại {n} ảnh": "picked {n} {n|photo|photos} again",
  "{n} góp ý mới": "{n} new notes",
  "Ảnh bị bỏ chọn vẫn ở trong album, có dấu trái tim vỡ.":
    "Unpicked photos stay in the album with a broken-heart mark.",
  "Lấy {n} ảnh mới": "Get {n} new photos",
};

export default dictionary;
