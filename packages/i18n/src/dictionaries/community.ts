import type { Dictionary } from "./dictionary";

/** Community layouts and author profiles. */
const dictionary: Dictionary = {
  "Kho cộng đồng": "Community library",
  "Mẫu của tôi": "My layouts",
  Cưới: "Wedding",
  "Kỷ yếu": "Yearbook",
  "Gia đình": "Family",
  "Em bé": "Baby",
  "Du lịch": "Travel",
  "Sự kiện": "Event",
  Khác: "Other",
  "Layout này không được duyệt lên kho, bạn hãy cải tiến thêm và gửi lại nhé":
    "This layout was not approved for the library. Improve it a little and submit it again.",
  "Tên của bạn": "Your name",
  "Ngày đáng nhớ": "A day to remember",
  "Một câu thật đẹp": "A beautiful line",
  "Dòng chữ mẫu": "Sample text",
  "Tên mẫu từ 3 đến 60 ký tự.": "Layout names are 3 to 60 characters.",
  "Chọn nhóm cho mẫu.": "Choose a group for the layout.",
  "Tên hiển thị tối đa 60 ký tự.": "Display names are at most 60 characters.",
  "Ẩn danh": "Anonymous",
  "Tên hiển thị từ 2 đến 60 ký tự.": "The display name needs 2 to 60 characters.",
  "Link website phải bắt đầu bằng http:// hoặc https://.": "The website link must start with http:// or https://.",
  "Link Facebook phải bắt đầu bằng http:// hoặc https://.": "The Facebook link must start with http:// or https://.",
  "Đang tải hồ sơ…": "Loading profile…",
  "Ví dụ: tên studio của bạn": "For example: your studio name",
  "Công khai trang tác giả": "Make my author page public",
  "Hồ sơ tác giả": "Author profile",
  "Đang lưu…": "Saving…",
  "Đã lưu hồ sơ tác giả.": "Author profile saved.",
  "Xem trang tác giả của bạn": "View your author page",
  "Tên hiển thị": "Display name",
  "Lưu hồ sơ": "Save profile",
};

export default dictionary;
