import type { Dictionary } from "./dictionary";

/** Choosing replacement fonts for a PSD file. */
const dictionary: Dictionary = {
  'Font "{from}" chưa có trong Quilmora, dùng': 'Font "{from}" is not in Quilmora, use',
  'Font thay cho "{from}"': 'Replacement for font "{from}"',
  "Áp dụng cho mọi file": "Apply to all files",
  'Áp dụng font này cho mọi file dùng "{from}"': 'Use this font in every file that uses "{from}"',
  'Font "{from}" có trên máy bạn: dùng': 'Font "{from}" is installed on your computer: use',
};

export default dictionary;
