import type { Dictionary } from "./dictionary";

/** Anonymous usage metrics. */
const dictionary: Dictionary = {
  "Gửi số liệu dùng app ẩn danh": "Send anonymous usage numbers",
};

export default dictionary;
