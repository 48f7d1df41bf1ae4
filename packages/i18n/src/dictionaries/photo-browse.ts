import type { Dictionary } from "./dictionary";

/** The large photo viewer and the photos page. */
const dictionary: Dictionary = {
  "Ảnh {i} / {n}": "Photo {i} / {n}",
  "Yêu thích": "Favourite",
  "Đã dùng {n} lần": "Used {n} {n|time|times}",
  "Chưa dùng": "Not used yet",
  "Khách đã bỏ chọn": "Unpicked by the client",
  "Khách góp ý:": "Client note:",
  "Bỏ yêu thích (F)": "Remove from favourites (F)",
  "Đánh dấu yêu thích (F)": "Mark as favourite (F)",
  "Đóng (Esc)": "Close (Esc)",
  "Ảnh trước (←)": "Previous photo (←)",
  "Ảnh sau (→)": "Next photo (→)",
  "← → chuyển ảnh · F hoặc S: yêu thích · Esc: đóng": "← → change photo · F or S: favourite · Esc: close",
  "Đang nạp ảnh nét…": "Loading the sharp version…",
  "Ảnh giống nhau ({n})": "Similar photos ({n})",
  ", yêu thích": ", favourite",
  ", máy chọn khi tự dàn trang": ", picked for auto layout",
  "Bấm F để chọn tấm đẹp nhất: tự dàn trang dùng tấm yêu thích.":
    "Press F to pick the best one: auto layout uses the favourite.",
  "Ảnh cho album {name}": "Photos for album {name}",
  "Thêm ảnh rồi để máy tự dàn trang, hoặc tự xếp từng trang.":
    "Add photos and let auto layout build the album, or lay out each page yourself.",
  "Tự dàn trang": "Auto layout",
  "Đang mở album…": "Opening album…",
  "Kéo ảnh thả vào đây": "Drag photos here",
  "Ảnh JPG, PNG hoặc WebP. Ảnh được giữ trên máy bạn, không tải lên mạng.":
    "JPG, PNG or WebP. Photos stay on your computer and are never uploaded.",
  "Chọn ảnh trên máy": "Choose photos",
  "Ảnh khách đã chọn (Varsheen)": "Client picks (Varsheen)",
  "Thử với 16 ảnh mẫu": "Try with 16 sample photos",
  "Kéo thêm ảnh thả vào đây, hoặc:": "Drag more photos here, or:",
  "Đang nhập ảnh {done} trên {total}…": "Importing photo {done} of {total}…",
  "{n} ảnh có liên kết file gốc. Cho phép đọc lại để ảnh tự cập nhật khi bạn sửa trên máy.":
    "{n} {n|photo is|photos are} linked to {n|its original file|their original files}. Allow access so {n|it updates|they update} when you edit {n|it|them} on your computer.",
  "Cho phép": "Allow",
  "{n} ảnh trong album": "{n} {n|photo|photos} in this album",
  "Bấm ngôi sao để đánh dấu ảnh yêu thích: khi tự dàn trang, ảnh yêu thích được đặt vào ô lớn nhất.":
    "Click the star to mark favourite photos: auto layout puts them in the biggest frame.",
  "Bấm vào ảnh (hoặc Enter) để xem lớn.": "Click a photo (or press Enter) to view it large.",
  "Lọc ảnh": "Filter photos",
  "Tất cả": "All",
  "Có góp ý ({n})": "With notes ({n})",
  "Khách bỏ chọn ({n})": "Unpicked ({n})",
  "Xem ảnh lớn: {name}": "View large: {name}",
  "Bỏ yêu thích ảnh {name}": "Unmark photo {name} as favourite",
  "Bỏ yêu thích": "Unmark favourite",
  "Đánh dấu yêu thích ảnh {name}": "Mark photo {name} as favourite",
  "Ảnh yêu thích: ưu tiên ô lớn": "Favourite photos go into big frames",
  "Bỏ ảnh {name} khỏi album": "Remove photo {name} from the album",
  "Bỏ ảnh khỏi album": "Remove photo from the album",
  "Tự dàn trang cả cuốn": "Auto layout the whole album",
  "Máy sắp ảnh theo giờ chụp, chọn mẫu hợp số ảnh và dáng ảnh; ảnh yêu thích và ảnh nét nhất vào ô lớn nhất.":
    "Photos are ordered by capture time and matched to layouts by count and orientation; favourite and sharpest photos go into the biggest frames.",
  "Bạn thích kiểu nào?": "Which style do you like?",
  "Phong cách": "Style",
  "Số trang": "Pages",
  "{n} trang": "{n} {n|page|pages}",
  "Thêm ảnh để máy gợi ý số trang.": "Add photos to get a suggested page count.",
  "Khoảng {n} ảnh trên một mặt mở.": "About {n} {n|photo|photos} per spread.",
  "Đang xem kỹ ảnh…": "Checking photos…",
  "Dàn lại cả cuốn?": "Re-layout the whole album?",
  "Các trang hiện có sẽ được thay bằng bố cục mới. Ảnh của bạn không bị mất.":
    "Your current pages will be replaced with a new layout. Your photos are not lost.",
  "Dàn lại": "Re-layout",
  "Bỏ qua, tôi tự xếp": "Skip, I’ll lay it out myself",
  "Đã lấy xong ảnh từ Varsheen. Máy đang xem kỹ ảnh và dàn trang, xong sẽ mở trình sửa…":
    "All photos are in from Varsheen. Checking the photos and laying out the pages; the editor opens when done…",
  'Chưa tự dàn trang vì còn ảnh chưa lấy được. Bấm "Lấy lại", hoặc bấm "Tự dàn trang" để dàn với ảnh đã có.':
    'Pages were not laid out because some photos could not be fetched. Press "Try again", or press "Auto layout" to lay out the photos you have.',
  "Bố cục có sẵn": "Ready-made layout",
  "Album có {n} ô ảnh trống. Đổ ảnh chưa dùng vào các ô này theo giờ chụp, ảnh yêu thích vào ô lớn; chữ, nền và trang trí giữ nguyên.":
    "This album has {n} empty photo frames. Place unused photos into them by capture time, favourites into the large frames; text, backgrounds and decorations stay as they are.",
  "Đổ ảnh vào bố cục có sẵn": "Fill the ready-made layout",
  "Thêm ảnh trước, rồi bấm đổ ảnh.": "Add photos first, then fill the layout.",
  "Chưa có ảnh nào để đổ vào bố cục.": "There are no photos to place into the layout yet.",
  "Đã đổ {n} ảnh vào bố cục.": "Placed {n} {n|photo|photos} into the layout.",
  "Còn {n} ô trống.": "{n} {n|frame is|frames are} still empty.",
  "{n} ảnh chưa dùng.": "{n} {n|photo|photos} not used.",
  "{n} ảnh đang dùng không còn file gốc ở chỗ cũ (đã dời, đổi tên hoặc xoá). Cần ảnh gốc để in.":
    "{n} {n|photo|photos} in use {n|is no longer where its original file was|are no longer where their original files were} (moved, renamed or deleted). Originals are needed for printing.",
};

export default dictionary;
