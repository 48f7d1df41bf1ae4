import type { Dictionary } from "./dictionary";

/** The cover template catalogue. */
const dictionary: Dictionary = {
  "Tên ở giữa": "Centred names",
  "Ngày xếp chồng": "Stacked date",
  "Chữ cái đầu": "Initials",
  "Cửa sổ nhỏ": "Small window",
  "Khung viền": "Matted frame",
  "Bộ ba ảnh": "Triptych",
  "Cuộn phim": "Film strip",
  "Măng-sét tạp chí": "Magazine masthead",
  "Chữ trên ảnh": "Title over photo",
  "Chữ lớn đè ảnh": "Big words over photo",
  "Chia đôi bìa trước": "Split front",
  "Tiêu đề dưới ảnh": "Title under photo",
  "Dải bên gáy": "Spine-side band",
  "Ảnh phủ bìa trước": "Full-bleed front",
  "Ảnh phủ cả bìa": "Full wrap photo",
  "Ảnh trước và sau": "Front and back photos",
  "Ảnh chính và dải ảnh": "Hero and strip",
  "Lưới ảnh": "Photo grid",
  "Dải ảnh dọc": "Tall strip",
  "Khung vòm": "Arch frame",
  "Khung tròn": "Circle frame",
  "Nền tối sang trọng": "Dark luxury",
  "Lời nhắn bìa sau": "Back-cover message",
  "Chữ lớn": "Big type",
  "Tên chữ ký lớn": "Big script names",
  "Tối giản": "Minimal",
  "Cổ điển": "Classic",
  "Hiện đại": "Modern",
  "Ảnh tràn bìa": "Full-bleed photo",
  "Nhiều ảnh": "Several photos",
  "Chữ là chính": "Typography",
};

export default dictionary;
