import type { Dictionary } from "./dictionary";

// Titles and hints of the error catalogue. The update hints name the download page and the bug-report hint
// the support address exactly as the catalogue writes them; the catalogue's own test keeps the two in step.
const dictionary: Dictionary = {
  "Không tìm thấy album này trên máy": "This album isn't on this device",
  "Album có thể đã bị xoá, hoặc được tạo trên máy hay trình duyệt khác. Mở album từ trang chủ, hoặc mở bản sao lưu .quilmora của album.":
    "The album may have been deleted, or made on another computer or browser. Open it from the home page, or open its .quilmora backup.",
  "Dữ liệu album bị hỏng, không đọc được": "The album data is damaged and can't be read",
  "Ảnh gốc của bạn không bị ảnh hưởng. Hãy gửi mã lỗi này cho Quilmora để được khôi phục.":
    "Your original photos are safe. Send this error code to Quilmora and we will help you recover it.",
  "Trình duyệt chặn bộ nhớ lưu album": "Your browser is blocking album storage",
  "Tắt chế độ duyệt riêng tư (ẩn danh) và cho phép trang lưu dữ liệu, rồi tải lại trang.":
    "Turn off private (incognito) browsing and allow the site to store data, then reload the page.",
  "Album được tạo bằng phiên bản Quilmora mới hơn": "This album was made with a newer version of Quilmora",
  "Tải lại trang (Ctrl + F5) để dùng phiên bản mới nhất.": "Reload the page (Ctrl + F5) to get the latest version.",
  "File này không phải bản sao lưu Quilmora, hoặc đã bị hỏng": "This file is not a Quilmora backup, or it is damaged",
  "Chọn đúng file đuôi .quilmora do Quilmora tạo. Nếu file bị tải dở hoặc chép lỗi (USB, Zalo), hãy chép lại từ bản gốc rồi mở lại.":
    "Choose a .quilmora file made by Quilmora. If the file was only partly downloaded or copied with errors (USB, chat apps), copy it again from the original and reopen it.",
  "Bản sao lưu được tạo bằng phiên bản Quilmora mới hơn": "This backup was made with a newer version of Quilmora",
  "Tải lại trang (Ctrl + F5) để dùng phiên bản mới nhất rồi mở lại bản sao lưu.":
    "Reload the page (Ctrl + F5) to get the latest version, then open the backup again.",
  "File này không phải ảnh Quilmora đọc được": "Quilmora can't read this file as a photo",
  "Chỉ nhận ảnh JPG, PNG, WebP. Ảnh RAW hoặc HEIC cần xuất sang JPG trước.":
    "Only JPG, PNG and WebP photos are supported. Export RAW or HEIC photos to JPG first.",
  "Ảnh bị hỏng, không giải mã được": "This photo is damaged and can't be opened",
  "Mở ảnh bằng phần mềm xem ảnh để kiểm tra. Nếu mở được, lưu lại thành JPG rồi thêm lại.":
    "Open the photo in an image viewer to check it. If it opens, save it again as JPG and add it again.",
  "Ảnh quá lớn, máy không đủ bộ nhớ để mở": "This photo is too large for your computer to open",
  "Đóng bớt thẻ trình duyệt, hoặc thu ảnh xuống dưới 100 triệu điểm ảnh.":
    "Close some browser tabs, or resize the photo to under 100 megapixels.",
  "Trình duyệt hết chỗ lưu ảnh": "Your browser is out of space for photos",
  "Giải phóng chỗ trống trên ổ đĩa, hoặc xoá bớt album cũ không còn dùng, rồi thử lại.":
    "Free up disk space, or delete old albums you no longer need, then try again.",
  "Không tìm thấy ảnh gốc trên máy": "The original photo isn't on this device",
  "File ảnh gốc có thể đã bị dời hoặc xoá. Thêm lại ảnh đó ở bước Thêm ảnh.":
    "The original file may have been moved or deleted. Add the photo again in the Add photos step.",
  "Không tìm thấy ảnh gốc nào trong thư mục đã chọn": "No original photos were found in the chosen folder",
  "Chọn thư mục đang chứa ảnh gốc (chọn thư mục cha cũng được, Quilmora tìm cả thư mục con). Ảnh đã sửa hoặc xuất lại có nội dung khác: thêm lại ở bước Thêm ảnh.":
    "Choose the folder that holds the originals (a parent folder works too, Quilmora also searches subfolders). Photos that were edited or re-exported have different content: add them again in the Add photos step.",
  "Máy chưa xem kỹ được một số ảnh": "Some photos could not be checked",
  "Album vẫn tự dàn trang như thường, chỉ thiếu phần căn khung theo khuôn mặt hoặc lọc ảnh giống nhau. Tải lại trang rồi thử lại; dùng Chrome hoặc Edge bản mới để có đủ tính năng.":
    "Auto layout still works, only face framing or similar-photo filtering is missing. Reload the page and try again; use a recent Chrome or Edge for all features.",
  "Không dùng được file logo này": "This logo file cannot be used",
  "Chọn logo PNG (nên có nền trong suốt), JPG dưới 10 MB hoặc SVG dưới 2 MB. Nếu file mở không được, xuất lại logo từ phần mềm thiết kế.":
    "Choose a PNG logo (ideally with a transparent background), a JPG under 10 MB or an SVG under 2 MB. If the file will not open, export the logo again from your design app.",
  "Không dùng được file này cho Kho ảnh của tôi": "This file cannot be added to My images",
  "Chọn ảnh JPG, PNG, GIF (dưới 25 MB, dưới 80 triệu điểm ảnh) hoặc SVG (dưới 2 MB, có width/height hay viewBox). Nếu file mở không được, xuất lại từ phần mềm thiết kế.":
    "Choose a JPG, PNG or GIF image (under 25 MB and 80 megapixels) or an SVG (under 2 MB, with width/height or a viewBox). If the file will not open, export it again from your design app.",
  "Album dùng ảnh của tôi mà máy này không có": "This album uses one of My images that is not on this computer",
  "Thường gặp khi mở album ở máy khác hay từ bản sao lưu cũ. Thêm lại đúng file đó vào Kho ảnh của tôi (mục Trang trí, phần Của tôi): cùng file là album tự nhận lại. Hoặc xoá ảnh đó khỏi trang.":
    "This usually happens when the album was opened on another computer or from an old backup. Add the very same file to My images again (Decor, Mine section): the album picks it up automatically. Or remove that image from the page.",
  "Chưa tải được ảnh từ Varsheen": "Could not download photos from Varsheen",
  "Kiểm tra mạng Internet rồi bấm Lấy lại. Nếu vẫn lỗi, gửi mã lỗi này cho Quilmora.":
    "Check your Internet connection, then press Get again. If it still fails, send this error code to Quilmora.",
  "Chưa lấy được album từ Varsheen": "Could not get the album from Varsheen",
  "Kiểm tra mạng Internet và đường link album Varsheen, rồi thử lại.":
    "Check your Internet connection and the Varsheen album link, then try again.",
  "Chưa ghi được ảnh vào thư mục Varsheen Agent": "Could not save the images to your Varsheen Agent folder",
  "Kiểm tra thư mục Varsheen Agent còn đó và ổ đĩa còn chỗ trống, rồi thử lại.":
    "Check that the Varsheen Agent folder still exists and the disk has free space, then try again.",
  "Chưa kết nối được Varsheen": "Could not connect Varsheen",
  "Kiểm tra mạng Internet rồi kết nối lại. Nếu vẫn lỗi, gửi mã lỗi này cho Quilmora.":
    "Check your Internet connection, then connect again. If it still fails, send this error code to Quilmora.",
  "Không dựng được mẫu từ file PSD này": "Could not build a layout from this PSD file",
  "Chọn file .psd có nhiều lớp. Đặt ảnh vào khung bằng clipping mask hoặc smart object, giữ chữ ở lớp chữ, và bỏ ảnh mẫu khỏi file quá lớn.":
    "Choose a layered .psd file. Put photos into frames with a clipping mask or a smart object, keep text in text layers, and remove sample photos from a very large file.",
  "Chưa cất được ảnh gốc vào máy": "Could not store the original photo on this computer",
  "Kiểm tra ổ đĩa còn chỗ trống và thư mục thư viện ảnh còn đó, rồi thêm lại ảnh.":
    "Check that the disk has free space and the photo library folder still exists, then add the photo again.",
  "Chưa mở được file ảnh trên máy": "Could not open the photo file",
  'File ảnh gốc đã bị dời, đổi tên hoặc xoá, hoặc hệ điều hành không mở được. Kiểm tra file còn trong thư mục cũ; nếu đã dời thì dùng "Tìm ảnh gốc trong thư mục…" ở trang Xuất file.':
    'The original photo file was moved, renamed or deleted, or the system could not open it. Check that it is still in its old folder; if it was moved, use "Find originals in a folder…" on the Export page.',
  "Chưa mở được ảnh bằng ứng dụng đã chọn": "Could not open the photo with the chosen app",
  'Ứng dụng đó có thể đã bị gỡ hoặc dời chỗ. Chọn lại bằng mục "Chọn ứng dụng khác…" trong menu chuột phải của ảnh.':
    'That app may have been uninstalled or moved. Choose it again with "Choose another app…" in the right-click menu of the photo.',
  "Chưa đọc được danh sách font trên máy": "Could not read the fonts on this computer",
  'Bấm lại nút "Hiện font trên máy". Nếu trình duyệt hỏi quyền, chọn Cho phép. Vẫn lỗi thì dùng font trong kho của Quilmora, album vẫn dựng bình thường.':
    'Click "Show fonts on this computer" again. If the browser asks for permission, choose Allow. If it still fails, use a font from the Quilmora library; the album still renders normally.',
  "Chưa tải được bản Quilmora mới": "Could not download the new Quilmora version",
  'Kiểm tra mạng Internet rồi bấm "Thử lại": phần đã tải được giữ lại và tải tiếp. Vẫn lỗi thì tải bộ cài mới ở https://quilmora.com/tai-xuong.':
    'Check your Internet connection and press "Try again": what was already downloaded is kept. If it still fails, download the new installer at https://quilmora.com/tai-xuong.',
  "Chưa cài được bản Quilmora mới": "Could not install the new Quilmora version",
  "Album của bạn đã được lưu. Đóng Quilmora rồi mở lại để thử cập nhật lần nữa; vẫn lỗi thì tải bộ cài mới ở https://quilmora.com/tai-xuong và chạy nó (album và cài đặt được giữ nguyên).":
    "Your album was saved. Close and reopen Quilmora to try the update again; if it still fails, download the new installer at https://quilmora.com/tai-xuong and run it (your albums and settings are kept).",
  "Chưa cài được Quilmora": "Could not install Quilmora",
  "Kiểm tra ổ đĩa còn chỗ trống rồi chạy lại bộ cài. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.":
    "Check that the disk has free space, then run the installer again. If it still fails, send this error code to Quilmora.",
  "Chưa gỡ được Quilmora": "Could not remove Quilmora",
  "Đóng mọi cửa sổ Quilmora rồi gỡ lại. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.":
    "Close every Quilmora window, then remove it again. If it still fails, send this error code to Quilmora.",
  "Chưa lưu xong việc đang làm trước khi cập nhật": "Could not finish saving your work before updating",
  "Quilmora chưa khởi động lại để khỏi mất thay đổi. Kiểm tra ổ đĩa còn chỗ, đợi vài giây cho album lưu xong rồi bấm cập nhật lại.":
    "Quilmora did not restart so you do not lose changes. Check the disk has free space, wait a few seconds for the album to save, then press update again.",
  "Chưa lưu được: trình duyệt hết chỗ lưu": "Couldn't save: your browser is out of space",
  "Giải phóng chỗ trống trên ổ đĩa hoặc xoá bớt album cũ, rồi sửa tiếp để Quilmora lưu lại.":
    "Free up disk space or delete old albums, then keep editing so Quilmora saves again.",
  "Chưa lưu được thay đổi": "Your changes weren't saved",
  "Quilmora sẽ thử lưu lại ở lần sửa tiếp theo. Nếu lỗi lặp lại, tải lại trang.":
    "Quilmora will try again on your next edit. If this keeps happening, reload the page.",
  "Không xuất được: thiếu ảnh gốc": "Couldn't export: original photos are missing",
  "Vào bước Thêm ảnh, thêm lại các ảnh gốc còn thiếu rồi xuất lại.":
    "Go to Add photos, add the missing originals again, then export again.",
  "Máy không đủ bộ nhớ để dựng trang in": "Not enough memory to build the print pages",
  "Giảm độ phân giải xuống 240 DPI, chọn JPG thay cho TIFF, hoặc đóng bớt thẻ trình duyệt.":
    "Lower the resolution to 240 DPI, choose JPG instead of TIFF, or close some browser tabs.",
  "Trình duyệt này chưa hỗ trợ xuất file in": "This browser can't export print files yet",
  "Dùng Chrome hoặc Edge bản mới, hoặc ứng dụng Quilmora trên máy tính.":
    "Use a recent Chrome or Edge, or the Quilmora desktop app.",
  "Không lưu được file xuống máy": "Couldn't save the file to your computer",
  "Kiểm tra ổ đĩa còn chỗ trống và thư mục lưu còn đó, rồi xuất lại.":
    "Check that the disk has free space and the output folder still exists, then export again.",
  "Gặp lỗi khi dựng trang in": "Something went wrong while building the print pages",
  "Tải lại trang rồi xuất lại. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.":
    "Reload the page and export again. If it still fails, send this error code to Quilmora.",
  "Xuất file bị dừng giữa chừng": "The export stopped part way through",
  "Máy có thể đã hết bộ nhớ. Đóng bớt thẻ và ứng dụng khác rồi xuất lại; vẫn lỗi thì chọn 240 DPI.":
    "Your computer may have run out of memory. Close other tabs and apps, then export again. If it still fails, choose 240 DPI.",
  "Không đọc được ảnh gốc để in": "Some original photos could not be read for printing",
  "File gốc đã bị dời, đổi tên hoặc xoá. Vào bước Thêm ảnh, thêm lại các ảnh đó từ thư mục mới: Quilmora tự nhận ra ảnh cũ và giữ nguyên các trang.":
    "The original files were moved, renamed or deleted. Go to Add photos and add those photos again from their new folder: Quilmora recognises them and keeps your pages as they are.",
  "Vỏ ứng dụng không xử lý được file xuất": "The app could not process the export file",
  "Đóng Quilmora rồi mở lại và xuất lại. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.":
    "Close and reopen Quilmora, then export again. If it still fails, send this error code to Quilmora.",
  "Mất kết nối tới máy chủ Quilmora": "Lost connection to Quilmora",
  "Kiểm tra mạng Internet rồi thử lại.": "Check your Internet connection and try again.",
  "Phiên đăng nhập đã hết hạn": "Your sign-in has expired",
  "Đăng nhập lại để tiếp tục. Album trên máy không bị ảnh hưởng.":
    "Sign in again to continue. Albums on this device are not affected.",
  "Máy chủ Quilmora đang gặp sự cố": "Quilmora is having server trouble",
  "Đợi vài phút rồi thử lại. Album trên máy không bị ảnh hưởng.":
    "Wait a few minutes and try again. Albums on this device are not affected.",
  "Chưa gửi được báo lỗi": "Could not send the bug report",
  "Kiểm tra mạng Internet rồi bấm gửi lại. Nếu được báo gửi quá nhiều lần, đợi một lúc rồi gửi. Vẫn lỗi thì viết cho hotro@quilmora.com kèm mã lỗi này.":
    "Check your Internet connection and press send again. If you were told too many were sent, wait a while before sending. If it still fails, write to hotro@quilmora.com with this error code.",
  "Chưa tải được thông báo": "Could not load notifications",
  "Kiểm tra mạng Internet rồi bấm Thử lại.": "Check your Internet connection, then press Try again.",
  "Chưa gửi được thông báo": "Could not send the notification",
  "Kiểm tra nội dung và người nhận rồi gửi lại.": "Check the content and the recipients, then send again.",
  "Không đọc được góp ý của khách": "Could not read the client feedback",
  "Dán nguyên đoạn khách gửi lại, gồm cả dòng bắt đầu bằng QUILMORA-GOP-Y. Nếu khách gửi file .txt, mở file rồi chép toàn bộ.":
    "Paste the whole text your client sent, including the line that starts with QUILMORA-GOP-Y. If they sent a .txt file, open it and copy everything.",
  "Góp ý này thuộc album khác": "This feedback belongs to another album",
  "Mở đúng album đã gửi cho khách rồi dán lại góp ý.":
    "Open the album you sent to the client, then paste the feedback again.",
  "Không tải được danh sách nhà in": "Could not load print shops",
  "Kiểm tra mạng Internet rồi tải lại danh sách.": "Check your Internet connection, then load the list again.",
  "Tải file in lên không thành công": "Uploading the print files failed",
  "Kiểm tra mạng Internet rồi tải lên lại. File lớn cần mạng ổn định.":
    "Check your Internet connection and upload again. Large files need a steady connection.",
  "Chưa gửi được hồ sơ nhà in": "Could not submit the print shop listing",
  "Xem lại các ô báo đỏ và mạng Internet, rồi gửi lại.":
    "Check the fields marked red and your Internet connection, then submit again.",
  "Hôm nay bạn đã lưu tạm quá nhiều file in": "You have stored too many print files today",
  "Mỗi ngày chỉ lưu tạm được một số file in. Gửi các file đã lưu cho nhà in, hoặc thử lại vào ngày mai.":
    "Only a limited number of print files can be stored each day. Send the stored files to the print shop, or try again tomorrow.",
  "Không tải được kho mẫu cộng đồng": "Could not load the community library",
  "Kiểm tra mạng Internet rồi tải lại kho mẫu.": "Check your Internet connection, then reload the library.",
  "Mẫu này bị lỗi dữ liệu": "This layout has broken data",
  "Chọn mẫu khác. Nếu lỗi lặp lại, gửi mã lỗi này cho Quilmora.":
    "Choose another layout. If this keeps happening, send this error code to Quilmora.",
  "Chưa chia sẻ được mẫu": "Could not share the layout",
  "Kiểm tra mạng Internet rồi chia sẻ lại sau ít phút.":
    "Check your Internet connection and share again in a few minutes.",
  "Mẫu này quá giống một mẫu đã có": "This template is too similar to an existing one",
  "Sửa mẫu cho khác đi (bố cục, chữ hoặc nền) rồi chia sẻ lại.":
    "Change the template (arrangement, text or background), then share again.",
  "Chưa lưu được trang tác giả": "Could not save your author page",
  "Xem lại các ô báo đỏ: tên 2–60 ký tự, link phải bắt đầu bằng http:// hoặc https://. Nếu mọi ô đã đúng, thử lại sau ít phút.":
    "Check the fields marked red: the name must be 2–60 characters and links must start with http:// or https://. If everything looks right, try again in a few minutes.",
  "Mẫu dùng font ngoài kho của Quilmora": "This template uses fonts outside the Quilmora library",
  "Mẫu chia sẻ chỉ được dùng font có trong Quilmora (người nhận không có font riêng của bạn). Đổi các font được nêu sang font trong kho rồi gửi lại.":
    "Shared templates may only use fonts that come with Quilmora (other people do not have your own fonts). Switch the fonts listed to library fonts, then share again.",
  "Màn hình gặp lỗi hiển thị": "Something went wrong on screen",
  "Tải lại trang. Album đã lưu không bị ảnh hưởng; nếu lỗi lặp lại, gửi mã lỗi này cho Quilmora.":
    "Reload the page. Saved albums are not affected; if this keeps happening, send this error code to Quilmora.",
  "Gặp lỗi không lường trước": "Something unexpected went wrong",
  "Tải lại trang rồi thử lại. Nếu lỗi lặp lại, gửi mã lỗi này cho Quilmora.":
    "Reload the page and try again. If this keeps happening, send this error code to Quilmora.",
  "Chưa chụp được màn hình": "Could not take the screenshot",
  'Bạn vẫn gửi được báo lỗi mà không kèm ảnh chụp. Bỏ tick "Kèm ảnh chụp màn hình" rồi gửi.':
    'You can still send the report without a screenshot. Turn off "Include a screenshot" and send.',
  "App đang ở chế độ an toàn": "The app is in safe mode",
  'App vừa tắt đột ngột mấy lần liền nên tạm chạy nhẹ hơn. Bấm "Tắt chế độ an toàn" khi muốn dùng đầy đủ.':
    'The app closed unexpectedly several times in a row, so it is running lighter. Choose "Turn off safe mode" when you want everything back.',
};

export default dictionary;
