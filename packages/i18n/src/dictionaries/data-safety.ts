import type { Dictionary } from "./dictionary";

/** Album backups and the version history. */
const dictionary: Dictionary = {
  "{name} (bản sao)": "{name} (copy)",
  "Mẫu từ {name}": "Template from {name}",
  "Sao lưu ngay": "Back up now",
};

export default dictionary;
