import type { Dictionary } from "./dictionary";

/** Importing several PSD files at once. */
const dictionary: Dictionary = {
  "Thêm mẫu từ file PSD": "Add a layout from a PSD file",
  "Chọn cả thư mục": "Choose a whole folder",
  'Đã thêm "{name}" vào Mẫu của tôi': 'Added "{name}" to My layouts',
  "Lỗi {code}: {reason}": "Error {code}: {reason}",
  'Thêm mẫu "{name}"': 'Add template "{name}"',
};

export default dictionary;
