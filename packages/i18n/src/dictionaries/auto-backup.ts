import type { Dictionary } from "./dictionary";

/** Automatic backups and album file actions. */
const dictionary: Dictionary = {
  "sao lưu album {name}": "backing up album {name}",
  "{name} (khôi phục)": "{name} (restored)",
  "{name} (bản sao)": "{name} (copy)",
  "nhân bản album {name}": "duplicating album {name}",
  "Mẫu từ {name}": "Template from {name}",
  "dùng album {name} làm mẫu": "using album {name} as a template",
};

export default dictionary;
