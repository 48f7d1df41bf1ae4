import type { Dictionary } from "./dictionary";

/** The user's own images (My images) and their rules. */
const dictionary: Dictionary = {
  "Của tôi": "Mine",
  "Không dùng được file này cho Kho ảnh của tôi": "This file cannot be added to My images",
  "Đang mở kho…": "Opening your images…",
  "Đặt ở đây logo studio, chữ ký, con dấu hay hoạ tiết riêng của bạn để dùng lại trên mọi album và bìa.":
    "Keep your studio logo, signature, stamp or own ornaments here to reuse them on every album and cover.",
  "Thêm ảnh của tôi": "Add my images",
  "JPG, PNG, GIF hoặc SVG. Kéo file thả vào đây cũng được. File chỉ lưu trên máy này.":
    "JPG, PNG, GIF or SVG. You can also drop files here. Files stay on this computer only.",
  Thêm: "More",
  "Tuỳ chọn cho {name}": "Options for {name}",
  "Tuỳ chọn": "Options",
  "Đặt vào trang": "Place on the page",
  "Đổi tên": "Rename",
  "Xoá khỏi kho": "Remove from my images",
  "Đã thêm {n} ảnh vào kho. Bấm vào ảnh để đặt lên trang.":
    "Added {n} {n|image|images}. Click an image to place it on the page.",
  "{n} ảnh đã có sẵn trong kho.": "{n} {n|image was|images were} already in your images.",
  "{names}: ảnh động, chỉ giữ khung hình đầu (bản in không chuyển động).":
    "{names}: animated image, only the first frame is kept (prints do not move).",
  "Đang thêm {done}/{total}…": "Adding {done}/{total}…",
  "Ảnh đang dùng trong {n} album: {list}. Các album đó vẫn giữ và in đúng ảnh này (file vẫn nằm trên máy), chỉ không hiện trong kho nữa.":
    "This image is used in {n} {n|album|albums}: {list}. {n|That album keeps it and still prints|Those albums keep it and still print} it correctly (the file stays on this computer); it just no longer shows in your images.",
  "Ảnh chưa dùng trong album nào và sẽ bị xoá khỏi máy. Bấm Hoàn tác ngay sau đó nếu lỡ tay.":
    "This image is not used in any album and will be deleted from this computer. Click Undo right after if it was a mistake.",
  "Hoàn tác": "Undo",
  "Đổi tên ảnh": "Rename image",
  "Tên ảnh": "Image name",
  Lưu: "Save",
  "Mã QR mở video": "QR code for the video",
  "Dán link phim cưới (YouTube, Google Drive…)": "Paste the wedding film link (YouTube, Google Drive…)",
  "Link video": "Video link",
  "Link chưa đúng. Dán link bắt đầu bằng https://": "That link is not valid. Paste a link that starts with https://",
  'Máy này không có file "{name}" của Kho ảnh của tôi. Thêm lại đúng file đó vào Kho ảnh của tôi, hoặc xoá nó khỏi trang':
    'This computer does not have "{name}" from My images. Add that same file to My images again, or remove it from the page',
  'Ảnh của tôi "{name}" nhỏ so với cỡ in ({ppi} PPI), in sẽ mờ. Thu nhỏ trên trang hoặc dùng file lớn hơn':
    'My image "{name}" is small for its print size ({ppi} PPI) and will print blurry. Make it smaller on the page or use a larger file',
  'Ảnh của tôi "{name}" hơi thiếu nét ({ppi} PPI), in có thể hơi mềm':
    'My image "{name}" is slightly low on detail ({ppi} PPI) and may print a little soft',
  "Mẫu của tôi đã đủ 300 mẫu. Xoá bớt mẫu cũ rồi lưu lại.":
    "My layouts already holds 300 layouts. Delete some old ones, then save again.",
  "Đã có 500 mẫu yêu thích. Bỏ yêu thích bớt mẫu cũ rồi thử lại.":
    "You already have 500 favourite layouts. Unmark some old ones, then try again.",
};

export default dictionary;
