import type { Dictionary } from "./dictionary";

/** The partner photo service: account, albums and import. */
const dictionary: Dictionary = {
  "Đang mở Varsheen…": "Opening Varsheen…",
  "kết nối Varsheen": "connecting Varsheen",
  "Kết nối Varsheen": "Connect Varsheen",
  "Đã kết nối Varsheen. Album Varsheen của bạn hiện ngay dưới đây.":
    "Varsheen is connected. Your Varsheen albums are shown below.",
  "Tài khoản Varsheen vừa chọn dùng email khác với email đăng nhập Quilmora ({email}). Đăng nhập Varsheen bằng đúng email này rồi kết nối lại.":
    "The Varsheen account you chose uses a different email from your Quilmora sign-in ({email}). Sign in to Varsheen with that same email, then connect again.",
  "Đóng thông báo": "Close message",
  "Chưa lấy được album trên Varsheen.": "Could not load your Varsheen albums.",
  "Thử lại": "Try again",
  "Album trên Varsheen": "Albums on Varsheen",
  "Ngắt kết nối": "Disconnect",
  "Tài khoản Varsheen này chưa có album nào.": "This Varsheen account has no albums yet.",
  "Xem tất cả {n} album": "Show all {n} {n|album|albums}",
  "{n} ảnh khách chọn": "{n} picked by the client",
  "Khách chưa chọn ảnh": "No photos picked yet",
  "{n} ảnh": "{n} {n|photo|photos}",
  "có ảnh đã chỉnh": "has edited photos",
  "Tạo album": "Create album",
  "Ngắt kết nối Varsheen?": "Disconnect Varsheen?",
  "Kết nối tài khoản Varsheen cùng email để tạo album in từ ảnh khách đã chọn. Quilmora chỉ được xem.":
    "Connect your Varsheen account with the same email to make a print album from the photos your client picked. Quilmora can only view.",
  "Đang mở album trên Varsheen…": "Opening the album on Varsheen…",
  "Ảnh lấy từ Varsheen": "Photos from Varsheen",
  "Kết nối tài khoản Varsheen một lần để lấy ảnh khách đã chọn của album này. Quilmora chỉ được xem, không sửa gì trên Varsheen.":
    "Connect your Varsheen account once to get the photos your client picked in this album. Quilmora can only view, never change anything on Varsheen.",
  "Không thấy album Varsheen này trong tài khoản Varsheen đã kết nối. Bạn vẫn tạo album và thêm ảnh từ máy như thường.":
    "This album is not in the connected Varsheen account. You can still create the album and add photos from this computer.",
  "Ảnh khách đã chọn ({n} ảnh)": "Photos the client picked ({n})",
  "Cả album ({n} ảnh)": "The whole album ({n})",
  "Ảnh đã chỉnh trên Varsheen được ưu tiên; ảnh chưa chỉnh lấy bản gốc.":
    "Edited versions on Varsheen come first; photos without one use the original.",
  "Máy lấy bản gốc của từng ảnh để in cho nét.": "The original of each photo is used, so prints stay sharp.",
  "Tên cô dâu, chú rể": "Bride's and groom's names",
  "Điền để bìa và các trang hiện đúng tên. Để trống thì bìa hiện tên mẫu, sửa sau ở Thông tin album.":
    "Fill these in so the cover and pages show the right names. Left empty, the cover shows sample names; you can edit them later in Album info.",
  "Đổi chỗ tên cô dâu và chú rể": "Swap the bride's and groom's names",
  "Nhập ảnh khách đã chọn": "Import the client's picks",
  "Trên Varsheen, lọc ảnh khách thích rồi chép danh sách tên file. Ảnh được lấy từ thư mục ảnh gốc trên máy bạn, không tải lên mạng.":
    "In Varsheen, filter the photos your client liked and copy the file name list. Photos are taken from your original folder on this computer and are not uploaded.",
  "Dán danh sách tên ảnh khách chọn": "Paste the list of photos your client picked",
  "{n} tên ảnh": "{n} photo names",
  "Tên cách nhau bằng dấu phẩy hoặc xuống dòng; có hay không có đuôi .jpg đều được.":
    "Names separated by commas or new lines; with or without the .jpg extension.",
  "Chọn thư mục ảnh gốc": "Choose the original photo folder",
  "Chọn thư mục": "Choose folder",
  "Chọn thư mục khác": "Choose another folder",
  "{n} ảnh trong thư mục": "{n} {n|photo|photos} in the folder",
  "Tìm thấy {a} trên {b} ảnh": "Found {a} of {b} {b|photo|photos}",
  "Chưa thấy: {list}": "Not found: {list}",
  Huỷ: "Cancel",
  "Nhập {n} ảnh": "Import {n} {n|photo|photos}",
  'Bạn chưa cho phép Quilmora xem album Varsheen. Khi cần, bấm "Kết nối Varsheen" lần nữa.':
    'You did not allow Quilmora to view your Varsheen albums. Press "Connect Varsheen" again whenever you need it.',
  'Đã kết nối tài khoản Varsheen {email}. Bấm "Tạo album" để lấy ảnh khách đã chọn vào Quilmora.':
    'Connected to the Varsheen account {email}. Press "Create album" to bring the photos your client picked into Quilmora.',
  'Tạo album Quilmora từ album Varsheen "{name}"': 'Create a Quilmora album from the Varsheen album "{name}"',
  'Quilmora thôi xem album Varsheen của bạn. Album và ảnh đã tạo trong Quilmora vẫn giữ nguyên. Muốn dùng lại, bấm "Kết nối Varsheen".':
    'Quilmora will stop viewing your Varsheen albums. Albums and photos already in Quilmora stay as they are. To use it again, press "Connect Varsheen".',
  'Lấy từ tên khách trên Varsheen "{name}". Xem lại cho đúng: bìa và các trang sẽ dùng tên này.':
    'Taken from the client name on Varsheen "{name}". Check them: the cover and pages will use these names.',
  'Album này đang được cất kho trên Varsheen. Mở lại album trên Varsheen rồi bấm "Lấy lại".':
    'This album is archived on Varsheen. Reopen it on Varsheen, then press "Try again".',
  'Varsheen đang nhận quá nhiều yêu cầu. Đợi khoảng một phút rồi bấm "Lấy lại".':
    'Varsheen is getting too many requests. Wait about a minute, then press "Try again".',
  'thư mục Google Drive của album chưa chia sẻ công khai. Mở Google Drive, chia sẻ thư mục ở chế độ "Bất kỳ ai có đường liên kết", rồi bấm "Lấy lại"':
    'the album\'s Google Drive folder is not shared publicly. Open Google Drive, share the folder as "Anyone with the link", then press "Try again"',
  'album lấy ảnh từ máy tính mà Varsheen Agent đang tắt. Mở Varsheen Agent trên máy chứa ảnh, rồi bấm "Lấy lại"':
    'the album takes photos from a computer where Varsheen Agent is off. Open Varsheen Agent on the computer that holds the photos, then press "Try again"',
  'thư mục Google Drive chưa chia sẻ công khai (hãy để chế độ "Bất kỳ ai có đường liên kết"), hoặc Varsheen Agent trên máy chứa ảnh đang tắt. Sửa xong bấm "Lấy lại"':
    'the Google Drive folder is not shared publicly (set it to "Anyone with the link"), or Varsheen Agent is off on the computer that holds the photos. Fix it, then press "Try again"',
  "khách góp ý: {text}": "client note: {text}",
  'Đã lưu "{file}" vào thư mục Tải về. Giải nén vào thư mục Varsheen Agent rồi mở Varsheen.':
    'Saved "{file}" to your Downloads folder. Extract it into your Varsheen Agent folder, then open Varsheen.',
  'Trên Varsheen, chọn thư mục "{name}" trong thư mục Varsheen Agent rồi bấm Tạo. Gửi link album cho khách như mọi album.':
    'On Varsheen, choose the folder "{name}" inside your Varsheen Agent folder, then press Create. Send the album link to your client as usual.',
  'Chưa thấy album "{name}" trên Varsheen. Chọn album bạn vừa tạo:':
    'No album named "{name}" on Varsheen. Choose the album you just created:',
  'Chưa thấy album "{name}" trên Varsheen. Mở Varsheen để tạo album từ thư mục vừa lưu.':
    'No album "{name}" on Varsheen yet. Open Varsheen to create the album from the folder you just saved.',
  'Đường dẫn này không kết thúc bằng thư mục "{name}" bạn đã chọn.':
    'This path does not end with the folder "{name}" you chose.',
  'Để Varsheen điền sẵn thư mục. Trong File Explorer, bấm chuột phải vào thư mục, chọn "Sao chép đường dẫn" rồi dán vào đây. Bỏ trống thì bạn tự chọn thư mục trên Varsheen.':
    'So Varsheen can fill in the folder for you. In File Explorer, right-click the folder, choose "Copy as path" and paste it here. Leave it empty to pick the folder on Varsheen yourself.',
};

export default dictionary;
