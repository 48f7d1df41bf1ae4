import type { Dictionary } from "./dictionary";

/** The bug-report dialog and automatic error reports. */
const dictionary: Dictionary = {
  "Chưa gửi được báo lỗi": "Could not send the bug report",
  "Chưa chụp được màn hình": "Could not take the screenshot",
  "Báo lỗi": "Report a bug",
  "Gửi báo lỗi cho đội Quilmora": "Send a bug report to the Quilmora team",
  "Phiên bản app": "App version",
  "Nền tảng": "Platform",
  "Trình duyệt": "Browser",
  "Hệ điều hành": "Operating system",
  "Ngôn ngữ": "Language",
  "Kích cỡ cửa sổ": "Window size",
  "Giao diện": "Appearance",
  "Mã lỗi đã gặp": "Error codes seen",
  "Ảnh chụp màn hình": "Screenshot",
  có: "yes",
  không: "no",
  Đóng: "Close",
  "Cho chúng tôi biết bạn gặp chuyện gì, càng cụ thể càng dễ sửa. Chỉ đội Quilmora đọc được.":
    "Tell us what happened; the more specific, the easier it is to fix. Only the Quilmora team can read it.",
  "Bạn đang báo lỗi mã {code}.": "You are reporting error {code}.",
  "Bạn gặp chuyện gì?": "What happened?",
  "Ví dụ: bấm Xuất file thì app báo lỗi ở trang 3…": "Example: when I click Export, the app shows an error on page 3…",
  "Cần ít nhất {min} ký tự.": "At least {min} characters are needed.",
  "Email liên hệ (không bắt buộc)": "Contact email (optional)",
  "Email chưa đúng dạng.": "That email does not look right.",
  "Đính kèm nhật ký lỗi gần đây": "Attach the recent error log",
  "Chỉ gồm thông báo lỗi của app, đã ẩn email, đường dẫn máy và tên file.":
    "Only the app's error messages, with emails, file paths and file names hidden.",
  "Xem thông tin sẽ gửi kèm": "See what will be sent",
  "Mô tả của bạn (đã ẩn thông tin riêng tư)": "Your description (private details hidden)",
  "Thông tin máy": "Device information",
  "Nhật ký lỗi": "Error log",
  "Không gửi nhật ký (bạn đã tắt).": "The log will not be sent (you turned it off).",
  "Chưa có dòng nhật ký nào.": "There are no log lines yet.",
  "Kèm ảnh chụp màn hình": "Include a screenshot",
  "Ảnh chụp có thể chứa ảnh của khách hàng đang mở trên màn hình. Chỉ gửi khi bạn bật mục này, tự xoá sau 90 ngày và chỉ chủ app xem được.":
    "A screenshot may contain your clients' photos shown on screen. It is sent only if you turn this on, is deleted automatically after 90 days, and only the app owner can see it.",
  "Đang chụp màn hình…": "Taking the screenshot…",
  "Chụp lại": "Retake",
  "Ảnh chụp màn hình sẽ gửi": "Screenshot to be sent",
  "Bỏ ảnh": "Remove",
  "Đang gửi…": "Sending…",
  Huỷ: "Cancel",
  "Gửi báo lỗi": "Send report",
  "Đã gửi báo lỗi #{id}. Cảm ơn bạn!": "Bug report #{id} sent. Thank you!",
  "Đội Quilmora sẽ xem báo lỗi này.": "The Quilmora team will look at this report.",
  Trang: "Page",
};

export default dictionary;
