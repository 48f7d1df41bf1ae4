import type { Dictionary } from "./dictionary";

/** Album backups and the version history. */
const dictionary: Dictionary = {
  "{name} (bản sao)": "{name} (copy)",
  "Mẫu từ {name}": "Template from {name}",
  "Sao lưu ngay": "Back up now",
  "Album không đọc được": "Unreadable album",
  "Lưu nguyên trạng ra file": "Save it as it is to a file",
};

export default dictionary;
