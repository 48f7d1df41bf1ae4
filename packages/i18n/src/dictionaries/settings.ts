import type { Dictionary } from "./dictionary";

/** The settings dialog, its groups and its search. */
const dictionary: Dictionary = {
  Chung: "General",
  "Giao diện": "Appearance",
  "Trình sửa": "Editor",
  "Xuất file": "Export",
  "Màu và in": "Color and print",
  "Hiệu năng": "Performance",
  "Quyền riêng tư": "Privacy",
  "Tài khoản": "Account",
  "Phím tắt": "Keyboard shortcuts",
  "Lưu trữ và sao lưu": "Storage and backup",
  "Giới thiệu": "About",
  "Danh sách phím bấm nhanh trong app": "List of quick keys in the app",
  "Dung lượng lưu trên máy, giữ dữ liệu lâu dài, tự sao lưu ra thư mục":
    "Space used on this device, keeping data long term, auto backup to a folder",
  "Phiên bản của app": "App version",
  "Email, địa chỉ email, đăng xuất, thoát tài khoản": "Email, email address, sign out, log out",
  "Loại file được chọn sẵn ở trang xuất. Tự chọn là chọn sẵn PDF.":
    "The file type preselected on the export page. Auto preselects PDF.",
  "Ngôn ngữ": "Language",
  "Ngôn ngữ của chữ trong app. Giống nút VI / EN ở thanh trên.":
    "The language of the text in the app. Same as the language choice in the View menu.",
  "Mở lại album đang sửa dở": "Reopen the album you were editing",
  "Mở app xong, tự vào album bạn sửa gần nhất thay vì danh sách album.":
    "After opening the app, go straight to the album you edited last instead of the album list.",
  "Hỏi trước khi đóng lúc đang xuất file": "Ask before closing while exporting",
  "Đang xuất mà lỡ đóng cửa sổ thì file đang làm sẽ dở, nên app hỏi lại cho chắc.":
    "If you close the window mid-export the file in progress is left unfinished, so the app asks first.",
  "Gợi ý bản cài trên máy": "Suggest the desktop app",
  "Thỉnh thoảng mời tải Quilmora cho Windows, macOS. Tắt thì không mời nữa.":
    "Now and then, suggest downloading Quilmora for Windows or macOS. Turn off to stop.",
  "Màu giao diện": "Color theme",
  "Sáng, tối hay theo máy. Chỉ đổi giao diện app, không đổi màu trang album.":
    "Light, dark or follow the device. Only changes the app, not the album page colors.",
  "Theo máy": "Follow device",
  Sáng: "Light",
  Tối: "Dark",
  "Chữ lớn": "Big type",
  "Phóng to chữ và hiện tên dưới mỗi nút biểu tượng.": "Enlarge text and show a name under each icon button.",
  "Chuyển động": "Motion",
  "Giảm hiệu ứng chuyển động trong toàn app nếu bạn thấy chóng mặt hay máy yếu.":
    "Reduce animations across the app if they make you dizzy or your device is slow.",
  Giảm: "Reduce",
  "Đầy đủ": "Full",
  "Hiệu ứng lật trang": "Page-turn effect",
  "Hiệu ứng khi xem album như sách. Tự động là theo mục Chuyển động ở trên.":
    "The effect when viewing the album like a book. Automatic follows the Motion setting above.",
  "Tự động": "Automatic",
  Bật: "On",
  Tắt: "Off",
  "Bắt dính khi kéo": "Snap while dragging",
  "Ảnh và chữ tự dính vào lề, vào giữa trang, vào vật bên cạnh khi kéo.":
    "Photos and text snap to margins, the page center and neighboring objects while dragging.",
  "Hiện góp ý của khách": "Show client comments",
  "Hiện lời góp ý của khách (từ Varsheen) ngay trên ảnh.": "Show client comments (from Varsheen) right on the photos.",
  "Loại file mở sẵn": "Default file type",
  "Tự chọn": "Auto",
  "Độ nét mở sẵn": "Default sharpness",
  "DPI được chọn sẵn khi xuất. 300 là chuẩn in ảnh, 150 để xem thử nhanh.":
    "The DPI preselected when exporting. 300 is the photo-print standard, 150 is for a quick preview.",
  "Chừa vùng xén": "Include bleed",
  "Thêm vùng xén quanh trang cho xưởng in cắt, khi album có đặt vùng xén.":
    "Add a bleed around the page for the print shop to trim, when the album has a bleed set.",
  "Cách đặt tên file": "File naming",
  "Mẫu tên cho từng tấm khi xuất JPG, TIFF. Để trống là dùng mẫu có sẵn.":
    "The name pattern for each sheet when exporting JPG or TIFF. Leave empty to use the built-in pattern.",
  "Nơi lưu mở sẵn": "Default save location",
  "Lưu về thư mục Tải về của trình duyệt, hay ghi từng tấm vào thư mục bạn chọn.":
    "Save to the browser Downloads folder, or write each sheet into a folder you choose.",
  "Lưu về thư mục Tải về, hay ghi từng tấm vào thư mục bạn chọn.":
    "Save to your Downloads folder, or write each sheet into a folder you choose.",
  "Tải về": "Download",
  "Thư mục tôi chọn": "A folder I choose",
  "Mở thư mục khi xuất xong": "Open the folder when done",
  "Xuất vào thư mục xong thì mở luôn thư mục đó để bạn thấy file.":
    "After exporting into a folder, open that folder so you can see the files.",
  "Hệ màu mở sẵn": "Default color space",
  "Hệ màu được chọn sẵn khi xuất bản in. sRGB hợp với hầu hết xưởng in.":
    "The color space preselected for print export. sRGB suits most print shops.",
  "Quy cách xưởng in chọn sẵn": "Preselected print shop preset",
  "Xuất file xong đúng chuẩn của xưởng quen: loại file, độ nét, hệ màu, tên file.":
    "Export to your usual shop standard: file type, sharpness, color space, file name.",
  "Chế độ làm việc": "Working mode",
  "Nhẹ máy dùng ít bộ nhớ hơn nhưng chậm hơn; Nhanh dùng nhiều sức máy hơn. Tự động hợp với hầu hết máy.":
    "Light uses less memory but is slower; Fast uses more of your device. Automatic suits most devices.",
  "Nhẹ máy": "Light",
  "Cân bằng": "Balanced",
  Nhanh: "Fast",
  "Gửi số liệu dùng app ẩn danh": "Send anonymous usage numbers",
  "Chỉ gồm bước bạn dùng và lỗi gặp phải. Không gửi ảnh, tên album, chữ hay email.":
    "Only the steps you use and the errors you hit. Never photos, album names, text or email.",
  "Tự gửi báo lỗi khi app gặp sự cố": "Send error reports automatically when the app has a problem",
  "Chỉ gồm phiên bản app, hệ điều hành, đoạn lỗi kỹ thuật và vài dòng nhật ký đã che email, đường dẫn, tên file, tên album. Không gửi ảnh hay ảnh chụp màn hình.":
    "Only the app version, operating system, the technical error and a few log lines with emails, paths, file names and album names hidden. No photos and no screenshots.",
  "Cách cất ảnh gốc": "How original photos are kept",
  "Giữ ảnh gốc tại chỗ: app chỉ nhớ nơi file nằm, không chép thêm (file dời hay xoá thì phải tìm lại). Chép ảnh gốc vào app: an toàn hơn nhưng tốn thêm chỗ trên ổ đĩa.":
    "Keep in place: the app only remembers where the file is and makes no extra copy (if you move or delete the file you have to find it again). Copy into the app: safer, but uses more disk space.",
  "Giữ ảnh gốc tại chỗ": "Keep originals in place",
  "Chép ảnh gốc vào app": "Copy originals into the app",
  "Thư mục chứa ảnh gốc đã chép": "Folder for copied originals",
  "Nơi app cất các ảnh gốc đã chép. Đổi thư mục không chuyển những ảnh đã chép từ trước.":
    "Where the app stores the originals it copies. Changing the folder does not move photos copied earlier.",
  "Hoàn tác": "Undo",
  Xong: "Done",
  "Cài đặt": "Settings",
  "Trình duyệt này chưa cho lưu thẳng vào thư mục (cần Chrome hoặc Edge).":
    "This browser cannot save straight into a folder yet (needs Chrome or Edge).",
  "Tìm cài đặt": "Search settings",
  "Tìm cài đặt…": "Search settings…",
  "Kết quả tìm": "Search results",
  "{n} mục khác mặc định": "{n} changed from default",
  "Mọi mục đang để mặc định": "Everything is at its default",
  "Các cài đặt này lưu trên máy này.": "These settings are saved on this device.",
  "Đặt lại mặc định": "Reset to defaults",
  "Không có cài đặt nào khớp “{q}”. Thử từ khác ngắn hơn.": "No setting matches “{q}”. Try a shorter word.",
  "Đã đổi “{name}”": "Changed “{name}”",
  "Đã đưa “{name}” về mặc định": "Reset “{name}” to default",
  "Đã hoàn tác việc đưa mọi cài đặt về mặc định": "Undid resetting all settings to defaults",
  "Đã hoàn tác “{name}”": "Undid “{name}”",
  "Đưa mọi cài đặt về mặc định?": "Reset all settings to defaults?",
  "Đã đưa mọi cài đặt về mặc định": "Reset all settings to defaults",
  "Các nhóm cài đặt": "Settings groups",
  "Trên bản desktop, thay đổi này có hiệu lực hẳn sau khi bạn mở lại app.":
    "On the desktop app, this change fully applies after you reopen the app.",
  "Xem chính sách": "Read the policy",
  "Đã đổi": "Changed",
  "Đã đổi so với mặc định": "Changed from the default",
  "Về mặc định": "Reset",
  "Mẫu tên có ký tự không dùng được trong tên file. Bỏ các ký tự như / : * ? < > |":
    "The pattern has characters that cannot be used in a file name. Remove characters such as / : * ? < > |",
  "Để trống: dùng mẫu có sẵn": "Leave empty to use the built-in pattern",
  "Chọn thư mục kho ảnh gốc": "Choose the original photos library folder",
  "Thư mục đã mất, hãy chọn lại": "The folder is gone, please choose it again",
  "Thư mục dữ liệu của app": "The app data folder",
  "Chọn thư mục…": "Choose folder…",
  "chọn thư mục": "choosing the folder",
  "Không chọn sẵn": "None selected",
  "Quy cách này không còn nữa": "This preset no longer exists",
  "Có sẵn": "Built-in",
  "Đã lưu": "Saved",
  hoặc: "or",
  "Đăng xuất": "Sign out",
  "Phiên bản web app": "Web app version",
  "Phiên bản bản desktop": "Desktop app version",
  'Album và ảnh của bạn không bị ảnh hưởng. Nếu đổi ý, bấm "Hoàn tác" ngay sau đó để lấy lại các cài đặt cũ.':
    'Your albums and photos are not affected. If you change your mind, click "Undo" right afterwards to get your old settings back.',
};

export default dictionary;
