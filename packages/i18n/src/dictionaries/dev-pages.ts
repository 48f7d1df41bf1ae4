import type { Dictionary } from "./dictionary";

/** The development pages: the development service's mailbox and the galleries of the library's catalogues. */
const dictionary: Dictionary = {
  "Trang phát triển": "Development pages",
  "Hộp thư thử": "Test mailbox",
  "Thư mà dịch vụ phát triển đã gửi, thư mới nhất ở trên.": "Mail the development service has sent, newest first.",
  "Đọc lại hộp thư": "Check the mailbox again",
  "Chưa có thư nào.": "No mail yet.",
  "Mẫu trang": "Layouts",
  "Các mẫu trang của thư viện trên trang 25 × 25 cm, ô ảnh để trống.":
    "The library's layouts on a 25 × 25 cm page, photo frames left empty.",
  "Các mẫu bìa của thư viện trên bìa của một album 25 × 25 cm.":
    "The library's cover templates on the cover of a 25 × 25 cm album.",
  "Chữ nghệ thuật và hoạ tiết nét mảnh của thư viện, theo nhóm.":
    "The library's lettering art and fine-line ornaments, by group.",
};

export default dictionary;
