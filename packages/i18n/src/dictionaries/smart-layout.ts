import type { Dictionary } from "./dictionary";

/** Automatic layout and photo analysis. */
const dictionary: Dictionary = {
  "Máy xem kỹ ảnh": "Photo check",
  "Đang xem kỹ ảnh {done} / {total}…": "Checking photos {done} / {total}…",
  "Chia theo buổi chụp": "Split by shooting session",
  "Ảnh chụp liền một buổi, không cần chia phần.": "All photos are from one session, no need to split.",
  "{n} phần, mỗi phần mở đầu bằng một ảnh lớn:": "{n} parts, each opening with one large photo:",
  "{time} ({n} ảnh)": "{time} ({n} {n|photo|photos})",
  "và {n} phần nữa": "and {n} more",
  "Ảnh giống nhau chỉ dùng 1 tấm": "Use only 1 of similar photos",
  "Máy sẽ xem kỹ ảnh trước khi dàn.": "Photos are checked before the layout is made.",
  "Không có ảnh chụp liên tiếp giống nhau.": "No near-identical shots in a row.",
  "{g} nhóm ảnh chụp liên tiếp gần như y hệt: mỗi nhóm giữ ảnh yêu thích (hoặc ảnh nét nhất), bớt {k} ảnh.":
    "{g} groups of near-identical shots in a row: each keeps the favourite (or the sharpest), {k} {k|photo|photos} left out.",
  "{g} nhóm ảnh chụp liên tiếp gần như y hệt: dùng hết, nhưng không đặt chung một mặt.":
    "{g} groups of near-identical shots in a row: all used, but never on the same spread.",
  "Nền và chữ theo màu ảnh": "Background and text match the photos",
  "Trang nền trắng thành giấy nhạt cùng tông ảnh trên mặt đó; chữ màu mực lấy màu từ ảnh, vẫn dễ đọc. Đổi lại từng mặt ở mục Nền.":
    "White pages become a pale paper in the tone of the photos on that spread; ink-coloured text takes a colour from the photos and stays easy to read. Change each spread under Background.",
  "Chuyển bố cục": "Switch layout",
  "Bố cục {i} / {n}": "Layout {i} / {n}",
};

export default dictionary;
