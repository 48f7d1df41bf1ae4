import type { Dictionary } from "./dictionary";

/** Promotional images. */
const dictionary: Dictionary = {
  "Ảnh bìa mạng xã hội": "Social media cover",
  "Bìa Facebook": "Facebook cover",
  "Ảnh vuông": "Square post",
  "Làm bìa album trước, rồi tạo ảnh bìa Facebook, ảnh vuông, story từ bìa.":
    "Make the album cover first, then create a Facebook cover, square post or story from it.",
  "Làm bìa": "Make a cover",
  "Ảnh mockup album": "Album mockup",
  "Cảnh chụp": "Scene",
  "Trên bàn, nhìn chéo": "On a table, at an angle",
  "Chụp thẳng": "Straight on",
  "Dựng mockup trang {a}–{b}": "Make a mockup of pages {a}–{b}",
  "Lật tới mặt muốn khoe ở khung xem trước bên trái rồi bấm dựng.":
    "Flip to the spread you want to show in the preview on the left, then press make.",
  "Đang dựng ảnh…": "Making the image…",
  "Xem trước {name}": "Preview of {name}",
  "Lưu ảnh": "Save image",
  "ảnh quảng bá": "promo image",
  "Story, Reels": "Story, Reels",
};

export default dictionary;
