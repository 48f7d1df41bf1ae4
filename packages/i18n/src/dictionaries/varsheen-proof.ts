import type { Dictionary } from "./dictionary";

/** Proofs sent to clients on the partner photo service. */
const dictionary: Dictionary = {
  "Lấy góp ý về album": "Get feedback into the album",
  "Chọn thư mục Varsheen Agent": "Choose the Varsheen Agent folder",
  "Duyệt album – {name}": "Album review – {name}",
  bản: "version",
  "Duyệt trên Varsheen": "Review on Varsheen",
  "Khách xem từng mặt trên Varsheen: thả tim mặt ưng ý, bình luận mặt cần sửa. Ảnh các mặt lưu vào thư mục Varsheen Agent trên máy bạn, chỉ lên Varsheen khi bạn tạo album từ thư mục đó.":
    "Your client views each spread on Varsheen: a heart on spreads they like, a comment on spreads to fix. The spread images are saved to your Varsheen Agent folder on this computer and only go to Varsheen when you create an album from that folder.",
  "Trình duyệt này chưa ghi thẳng vào thư mục được: Quilmora tải về một file zip, bạn giải nén vào thư mục Varsheen Agent. Dùng Chrome hoặc Edge để Quilmora ghi thẳng.":
    "This browser cannot write to a folder directly: Quilmora downloads a zip file for you to extract into your Varsheen Agent folder. Use Chrome or Edge to let Quilmora write there directly.",
  "Lưu ảnh các mặt cho khách duyệt": "Save spreads for client review",
  "Lưu bản mới cho khách duyệt": "Save a new version for review",
  "Bản mới lưu vào thư mục mới. Bạn tạo album Varsheen mới và gửi link mới cho khách.":
    "A new version goes to a new folder. Create a new Varsheen album and send your client the new link.",
  "chưa được phép ghi vào thư mục": "no permission to write to the folder",
  "Đang lưu mặt {done} trên {total}": "Saving spread {done} of {total}",
  Dừng: "Stop",
  "mặt {n}": "spread {n}",
  "Thử lại": "Try again",
  "{n} mặt, lưu lúc {date}": "{n} {n|spread|spreads}, saved {date}",
  "Mở Varsheen để tạo album": "Open Varsheen to create the album",
  "Trên Varsheen, kiểm tên và thư mục rồi bấm Tạo. Gửi link album cho khách như mọi album.":
    "On Varsheen, check the name and folder, then press Create. Send the album link to your client as usual.",
  "Kết nối Varsheen để Quilmora đọc tim và bình luận của khách.":
    "Connect Varsheen so Quilmora can read your client's hearts and comments.",
  "Lấy góp ý từ album này": "Get feedback from this album",
  "Album này không có ảnh các mặt đã lưu. Chọn album khác.":
    "This album has none of the saved spreads. Choose another album.",
  "Chưa hỏi được Varsheen. Thử lại sau ít phút.": "Could not reach Varsheen. Try again in a few minutes.",
  "Khách chưa thả tim hay bình luận mặt nào.": "Your client has not hearted or commented on any spread yet.",
  "Đã lấy góp ý về album: {n} mặt cần sửa. Mở trình sửa để xem từng góp ý.":
    "Feedback added to the album: {n} {n|spread|spreads} to fix. Open the editor to see each note.",
  "Khách đã thả tim {n} mặt, chưa có mặt cần sửa.": "Your client hearted {n} {n|spread|spreads}; nothing to fix yet.",
  "Chưa chọn thư mục Varsheen Agent": "No Varsheen Agent folder chosen",
  "Chọn thư mục": "Choose folder",
  "Đổi thư mục": "Change folder",
  "Đường dẫn thư mục này": "Full path of this folder",
  "Đường dẫn chưa đúng. Đường dẫn đầy đủ bắt đầu bằng tên ổ đĩa, ví dụ {example}.":
    "This path is not right. A full path starts with a drive letter, for example {example}.",
};

export default dictionary;
