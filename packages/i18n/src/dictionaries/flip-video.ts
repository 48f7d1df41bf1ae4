import type { Dictionary } from "./dictionary";

/** The page-flip video and the flip-book view. */
const dictionary: Dictionary = {
  "Dọc 9:16 (Reels, TikTok)": "Vertical 9:16 (Reels, TikTok)",
  "Ngang 16:9 (Facebook, YouTube)": "Horizontal 16:9 (Facebook, YouTube)",
  Vuông: "Square",
  "Chọn nhạc (tuỳ chọn)": "Choose music (optional)",
  "Đổi nhạc": "Change music",
  "Bỏ nhạc": "Remove music",
  "Nhạc lấy từ máy bạn, không tải lên mạng. Chỉ dùng nhạc bạn có quyền dùng.":
    "Music comes from your computer and is not uploaded. Only use music you have the rights to.",
  "Video lật trang": "Page-flip video",
  "Tạo video": "Make video",
  "Đang tạo video…": "Making the video…",
  Dừng: "Stop",
  "{n} giây": "{n} {n|second|seconds}",
  "không có nhạc": "no music",
  "Lưu video": "Save video",
  "Trình duyệt này chưa tạo được video. Dùng Chrome hoặc Edge bản mới trên máy tính.":
    "This browser cannot make videos yet. Use the latest Chrome or Edge on a computer.",
  "Trình duyệt chưa mã hoá được nhạc, video không có tiếng. Thêm nhạc trong ứng dụng đăng bài, hoặc thử Chrome bản mới.":
    "This browser cannot encode the music, so the video has no sound. Add music in the posting app, or try the latest Chrome.",
  "video lật trang": "page-flip video",
  "Trang {n}": "Page {n}",
  "Hiệu ứng lật": "Page-turn effect",
  "Trang trước": "Previous page",
  "Trang sau": "Next page",
  "Tới trang": "Go to page",
  "Toàn màn hình": "Full screen",
  "Thoát toàn màn hình": "Exit full screen",
  "Đóng (Esc)": "Close (Esc)",
  "Trang {a}–{b} / {n}": "Pages {a}–{b} / {n}",
  "Bấm vào trang hoặc dùng phím mũi tên để lật": "Click a page or use the arrow keys to turn",
  "Xem như sách: {name}": "Book view: {name}",
};

export default dictionary;
