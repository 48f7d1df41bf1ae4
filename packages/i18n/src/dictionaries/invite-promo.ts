import type { Dictionary } from "./dictionary";

/** The desktop application invitation. */
const dictionary: Dictionary = {
  "Xuất nhanh hơn với bản cài trên máy": "Export faster with the desktop app",
  "Quilmora có bản cài trên máy": "Quilmora has a desktop app",
  "Đóng lời mời": "Close this suggestion",
  "Lần xuất vừa rồi khá lâu. Bản cài trên Windows thường xuất nhanh hơn.":
    "That export took a while. The Windows app usually exports faster.",
  "Xuất file nhanh hơn trên trình duyệt, và mở như một phần mềm riêng.":
    "It exports faster than the browser and opens as its own program.",
  "Mở như một phần mềm riêng, không phải giữ một thẻ trình duyệt.":
    "It opens as its own program, with no browser tab to keep around.",
  "Để sau": "Later",
  "Tải cho Windows": "Download for Windows",
  "Tải cho macOS": "Download for macOS",
};

export default dictionary;
