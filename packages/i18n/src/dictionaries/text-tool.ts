import type { Dictionary } from "./dictionary";

/** The text tool, text variables and editable typography. */
const dictionary: Dictionary = {
  "tên cô dâu": "bride name",
  "tên chú rể": "groom name",
  "ngày cưới": "wedding date",
  "tên album": "album title",
  "lời nhắn": "message",
  "chữ đầu cô dâu": "bride initial",
  "chữ đầu chú rể": "groom initial",
  "ngày trong tháng": "day",
  "tháng cưới": "wedding month",
  "năm cưới": "wedding year",
};

export default dictionary;
