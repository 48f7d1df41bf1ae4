import { SITE_ORIGIN, SUPPORT_EMAIL } from "@quilmora/domain";

/** Named in the hints of a failed update: a new installer can always be downloaded there by hand. */
const DOWNLOAD_PAGE = `${SITE_ORIGIN}/tai-xuong`;

/**
 * Every failure a user can see carries one of these codes. Groups by first digit: 1 album and data;
 * 2 photos, files, the shell's photo, font, install and update work, and the partner photo service; 3 saving;
 * 4 export; 5 network and account; 6 client review; 7 printers and community layouts; 9 interface.
 */
export const ERROR_CODES = [
  "QMR-101",
  "QMR-102",
  "QMR-103",
  "QMR-104",
  "QMR-105",
  "QMR-106",
  "QMR-201",
  "QMR-202",
  "QMR-203",
  "QMR-204",
  "QMR-205",
  "QMR-206",
  "QMR-207",
  "QMR-208",
  "QMR-209",
  "QMR-210",
  "QMR-211",
  "QMR-212",
  "QMR-213",
  "QMR-214",
  "QMR-215",
  "QMR-216",
  "QMR-217",
  "QMR-218",
  "QMR-219",
  "QMR-220",
  "QMR-221",
  "QMR-222",
  "QMR-223",
  "QMR-224",
  "QMR-301",
  "QMR-302",
  "QMR-401",
  "QMR-402",
  "QMR-403",
  "QMR-404",
  "QMR-405",
  "QMR-407",
  "QMR-408",
  "QMR-409",
  "QMR-501",
  "QMR-502",
  "QMR-503",
  "QMR-507",
  "QMR-508",
  "QMR-509",
  "QMR-601",
  "QMR-602",
  "QMR-701",
  "QMR-702",
  "QMR-703",
  "QMR-704",
  "QMR-705",
  "QMR-706",
  "QMR-707",
  "QMR-708",
  "QMR-709",
  "QMR-710",
  "QMR-901",
  "QMR-902",
  "QMR-903",
  "QMR-904",
] as const;

export type ErrorCode = (typeof ERROR_CODES)[number];

/** The cause in everyday words and what to do about it; Vietnamese, translated when shown. */
export interface ErrorInfo {
  readonly title: string;
  readonly hint: string;
}

export const ERROR_CATALOG: Readonly<Record<ErrorCode, ErrorInfo>> = Object.freeze({
  "QMR-101": {
    title: "Không tìm thấy album này trên máy",
    hint: "Album có thể đã bị xoá, hoặc được tạo trên máy hay trình duyệt khác. Mở album từ trang chủ, hoặc mở bản sao lưu .quilmora của album.",
  },
  "QMR-102": {
    title: "Dữ liệu album bị hỏng, không đọc được",
    hint: "Ảnh gốc của bạn không bị ảnh hưởng. Hãy gửi mã lỗi này cho Quilmora để được khôi phục.",
  },
  "QMR-103": {
    title: "Trình duyệt chặn bộ nhớ lưu album",
    hint: "Tắt chế độ duyệt riêng tư (ẩn danh) và cho phép trang lưu dữ liệu, rồi tải lại trang.",
  },
  "QMR-104": {
    title: "Album được tạo bằng phiên bản Quilmora mới hơn",
    hint: "Tải lại trang (Ctrl + F5) để dùng phiên bản mới nhất.",
  },
  "QMR-105": {
    title: "File này không phải bản sao lưu Quilmora, hoặc đã bị hỏng",
    hint: "Chọn đúng file đuôi .quilmora do Quilmora tạo. Nếu file bị tải dở hoặc chép lỗi (USB, Zalo), hãy chép lại từ bản gốc rồi mở lại.",
  },
  "QMR-106": {
    title: "Bản sao lưu được tạo bằng phiên bản Quilmora mới hơn",
    hint: "Tải lại trang (Ctrl + F5) để dùng phiên bản mới nhất rồi mở lại bản sao lưu.",
  },
  "QMR-201": {
    title: "File này không phải ảnh Quilmora đọc được",
    hint: "Chỉ nhận ảnh JPG, PNG, WebP. Ảnh RAW hoặc HEIC cần xuất sang JPG trước.",
  },
  "QMR-202": {
    title: "Ảnh bị hỏng, không giải mã được",
    hint: "Mở ảnh bằng phần mềm xem ảnh để kiểm tra. Nếu mở được, lưu lại thành JPG rồi thêm lại.",
  },
  "QMR-203": {
    title: "Ảnh quá lớn, máy không đủ bộ nhớ để mở",
    hint: "Đóng bớt thẻ trình duyệt, hoặc thu ảnh xuống dưới 100 triệu điểm ảnh.",
  },
  "QMR-204": {
    title: "Trình duyệt hết chỗ lưu ảnh",
    hint: "Giải phóng chỗ trống trên ổ đĩa, hoặc xoá bớt album cũ không còn dùng, rồi thử lại.",
  },
  "QMR-205": {
    title: "Không tìm thấy ảnh gốc trên máy",
    hint: "File ảnh gốc có thể đã bị dời hoặc xoá. Thêm lại ảnh đó ở bước Thêm ảnh.",
  },
  "QMR-206": {
    title: "Không tìm thấy ảnh gốc nào trong thư mục đã chọn",
    hint: "Chọn thư mục đang chứa ảnh gốc (chọn thư mục cha cũng được, Quilmora tìm cả thư mục con). Ảnh đã sửa hoặc xuất lại có nội dung khác: thêm lại ở bước Thêm ảnh.",
  },
  "QMR-207": {
    title: "Máy chưa xem kỹ được một số ảnh",
    hint: "Album vẫn tự dàn trang như thường, chỉ thiếu phần căn khung theo khuôn mặt hoặc lọc ảnh giống nhau. Tải lại trang rồi thử lại; dùng Chrome hoặc Edge bản mới để có đủ tính năng.",
  },
  "QMR-208": {
    title: "Không dùng được file logo này",
    hint: "Chọn logo PNG (nên có nền trong suốt), JPG dưới 10 MB hoặc SVG dưới 2 MB. Nếu file mở không được, xuất lại logo từ phần mềm thiết kế.",
  },
  "QMR-209": {
    title: "Không dùng được file này cho Kho ảnh của tôi",
    hint: "Chọn ảnh JPG, PNG, GIF (dưới 25 MB, dưới 80 triệu điểm ảnh) hoặc SVG (dưới 2 MB, có width/height hay viewBox). Nếu file mở không được, xuất lại từ phần mềm thiết kế.",
  },
  "QMR-210": {
    title: "Album dùng ảnh của tôi mà máy này không có",
    hint: "Thường gặp khi mở album ở máy khác hay từ bản sao lưu cũ. Thêm lại đúng file đó vào Kho ảnh của tôi (mục Trang trí, phần Của tôi): cùng file là album tự nhận lại. Hoặc xoá ảnh đó khỏi trang.",
  },
  "QMR-211": {
    title: "Chưa tải được ảnh từ Varsheen",
    hint: "Kiểm tra mạng Internet rồi bấm Lấy lại. Nếu vẫn lỗi, gửi mã lỗi này cho Quilmora.",
  },
  "QMR-212": {
    title: "Chưa lấy được album từ Varsheen",
    hint: "Kiểm tra mạng Internet và đường link album Varsheen, rồi thử lại.",
  },
  "QMR-213": {
    title: "Chưa ghi được ảnh vào thư mục Varsheen Agent",
    hint: "Kiểm tra thư mục Varsheen Agent còn đó và ổ đĩa còn chỗ trống, rồi thử lại.",
  },
  "QMR-214": {
    title: "Chưa kết nối được Varsheen",
    hint: "Kiểm tra mạng Internet rồi kết nối lại. Nếu vẫn lỗi, gửi mã lỗi này cho Quilmora.",
  },
  "QMR-215": {
    title: "Không dựng được mẫu từ file PSD này",
    hint: "Chọn file .psd có nhiều lớp. Đặt ảnh vào khung bằng clipping mask hoặc smart object, giữ chữ ở lớp chữ, và bỏ ảnh mẫu khỏi file quá lớn.",
  },
  "QMR-216": {
    title: "Chưa cất được ảnh gốc vào máy",
    hint: "Kiểm tra ổ đĩa còn chỗ trống và thư mục thư viện ảnh còn đó, rồi thêm lại ảnh.",
  },
  "QMR-217": {
    title: "Chưa mở được file ảnh trên máy",
    hint: 'File ảnh gốc đã bị dời, đổi tên hoặc xoá, hoặc hệ điều hành không mở được. Kiểm tra file còn trong thư mục cũ; nếu đã dời thì dùng "Tìm ảnh gốc trong thư mục…" ở trang Xuất file.',
  },
  "QMR-218": {
    title: "Chưa mở được ảnh bằng ứng dụng đã chọn",
    hint: 'Ứng dụng đó có thể đã bị gỡ hoặc dời chỗ. Chọn lại bằng mục "Chọn ứng dụng khác…" trong menu chuột phải của ảnh.',
  },
  "QMR-219": {
    title: "Chưa đọc được danh sách font trên máy",
    hint: 'Bấm lại nút "Hiện font trên máy". Nếu trình duyệt hỏi quyền, chọn Cho phép. Vẫn lỗi thì dùng font trong kho của Quilmora, album vẫn dựng bình thường.',
  },
  "QMR-220": {
    title: "Chưa tải được bản Quilmora mới",
    hint: `Kiểm tra mạng Internet rồi bấm "Thử lại": phần đã tải được giữ lại và tải tiếp. Vẫn lỗi thì tải bộ cài mới ở ${DOWNLOAD_PAGE}.`,
  },
  "QMR-221": {
    title: "Chưa cài được bản Quilmora mới",
    hint: `Album của bạn đã được lưu. Đóng Quilmora rồi mở lại để thử cập nhật lần nữa; vẫn lỗi thì tải bộ cài mới ở ${DOWNLOAD_PAGE} và chạy nó (album và cài đặt được giữ nguyên).`,
  },
  "QMR-222": {
    title: "Chưa cài được Quilmora",
    hint: "Kiểm tra ổ đĩa còn chỗ trống rồi chạy lại bộ cài. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.",
  },
  "QMR-223": {
    title: "Chưa gỡ được Quilmora",
    hint: "Đóng mọi cửa sổ Quilmora rồi gỡ lại. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.",
  },
  "QMR-224": {
    title: "Chưa lưu xong việc đang làm trước khi cập nhật",
    hint: "Quilmora chưa khởi động lại để khỏi mất thay đổi. Kiểm tra ổ đĩa còn chỗ, đợi vài giây cho album lưu xong rồi bấm cập nhật lại.",
  },
  "QMR-301": {
    title: "Chưa lưu được: trình duyệt hết chỗ lưu",
    hint: "Giải phóng chỗ trống trên ổ đĩa hoặc xoá bớt album cũ, rồi sửa tiếp để Quilmora lưu lại.",
  },
  "QMR-302": {
    title: "Chưa lưu được thay đổi",
    hint: "Quilmora sẽ thử lưu lại ở lần sửa tiếp theo. Nếu lỗi lặp lại, tải lại trang.",
  },
  "QMR-401": {
    title: "Không xuất được: thiếu ảnh gốc",
    hint: "Vào bước Thêm ảnh, thêm lại các ảnh gốc còn thiếu rồi xuất lại.",
  },
  "QMR-402": {
    title: "Máy không đủ bộ nhớ để dựng trang in",
    hint: "Giảm độ phân giải xuống 240 DPI, chọn JPG thay cho TIFF, hoặc đóng bớt thẻ trình duyệt.",
  },
  "QMR-403": {
    title: "Trình duyệt này chưa hỗ trợ xuất file in",
    hint: "Dùng Chrome hoặc Edge bản mới, hoặc ứng dụng Quilmora trên máy tính.",
  },
  "QMR-404": {
    title: "Không lưu được file xuống máy",
    hint: "Kiểm tra ổ đĩa còn chỗ trống và thư mục lưu còn đó, rồi xuất lại.",
  },
  "QMR-405": {
    title: "Gặp lỗi khi dựng trang in",
    hint: "Tải lại trang rồi xuất lại. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.",
  },
  "QMR-407": {
    title: "Xuất file bị dừng giữa chừng",
    hint: "Máy có thể đã hết bộ nhớ. Đóng bớt thẻ và ứng dụng khác rồi xuất lại; vẫn lỗi thì chọn 240 DPI.",
  },
  "QMR-408": {
    title: "Không đọc được ảnh gốc để in",
    hint: "File gốc đã bị dời, đổi tên hoặc xoá. Vào bước Thêm ảnh, thêm lại các ảnh đó từ thư mục mới: Quilmora tự nhận ra ảnh cũ và giữ nguyên các trang.",
  },
  "QMR-409": {
    title: "Vỏ ứng dụng không xử lý được file xuất",
    hint: "Đóng Quilmora rồi mở lại và xuất lại. Vẫn lỗi thì gửi mã lỗi này cho Quilmora.",
  },
  "QMR-501": {
    title: "Mất kết nối tới máy chủ Quilmora",
    hint: "Kiểm tra mạng Internet rồi thử lại.",
  },
  "QMR-502": {
    title: "Phiên đăng nhập đã hết hạn",
    hint: "Đăng nhập lại để tiếp tục. Album trên máy không bị ảnh hưởng.",
  },
  "QMR-503": {
    title: "Máy chủ Quilmora đang gặp sự cố",
    hint: "Đợi vài phút rồi thử lại. Album trên máy không bị ảnh hưởng.",
  },
  "QMR-507": {
    title: "Chưa gửi được báo lỗi",
    hint: `Kiểm tra mạng Internet rồi bấm gửi lại. Nếu được báo gửi quá nhiều lần, đợi một lúc rồi gửi. Vẫn lỗi thì viết cho ${SUPPORT_EMAIL} kèm mã lỗi này.`,
  },
  "QMR-508": {
    title: "Chưa tải được thông báo",
    hint: "Kiểm tra mạng Internet rồi bấm Thử lại.",
  },
  "QMR-509": {
    title: "Chưa gửi được thông báo",
    hint: "Kiểm tra nội dung và người nhận rồi gửi lại.",
  },
  "QMR-601": {
    title: "Không đọc được góp ý của khách",
    hint: "Dán nguyên đoạn khách gửi lại, gồm cả dòng bắt đầu bằng QUILMORA-GOP-Y. Nếu khách gửi file .txt, mở file rồi chép toàn bộ.",
  },
  "QMR-602": {
    title: "Góp ý này thuộc album khác",
    hint: "Mở đúng album đã gửi cho khách rồi dán lại góp ý.",
  },
  "QMR-701": {
    title: "Không tải được danh sách nhà in",
    hint: "Kiểm tra mạng Internet rồi tải lại danh sách.",
  },
  "QMR-702": {
    title: "Tải file in lên không thành công",
    hint: "Kiểm tra mạng Internet rồi tải lên lại. File lớn cần mạng ổn định.",
  },
  "QMR-703": {
    title: "Chưa gửi được hồ sơ nhà in",
    hint: "Xem lại các ô báo đỏ và mạng Internet, rồi gửi lại.",
  },
  "QMR-704": {
    title: "Hôm nay bạn đã lưu tạm quá nhiều file in",
    hint: "Mỗi ngày chỉ lưu tạm được một số file in. Gửi các file đã lưu cho nhà in, hoặc thử lại vào ngày mai.",
  },
  "QMR-705": {
    title: "Không tải được kho mẫu cộng đồng",
    hint: "Kiểm tra mạng Internet rồi tải lại kho mẫu.",
  },
  "QMR-706": {
    title: "Mẫu này bị lỗi dữ liệu",
    hint: "Chọn mẫu khác. Nếu lỗi lặp lại, gửi mã lỗi này cho Quilmora.",
  },
  "QMR-707": {
    title: "Chưa chia sẻ được mẫu",
    hint: "Kiểm tra mạng Internet rồi chia sẻ lại sau ít phút.",
  },
  "QMR-708": {
    title: "Mẫu này quá giống một mẫu đã có",
    hint: "Sửa mẫu cho khác đi (bố cục, chữ hoặc nền) rồi chia sẻ lại.",
  },
  "QMR-709": {
    title: "Chưa lưu được trang tác giả",
    hint: "Xem lại các ô báo đỏ: tên 2–60 ký tự, link phải bắt đầu bằng http:// hoặc https://. Nếu mọi ô đã đúng, thử lại sau ít phút.",
  },
  "QMR-710": {
    title: "Mẫu dùng font ngoài kho của Quilmora",
    hint: "Mẫu chia sẻ chỉ được dùng font có trong Quilmora (người nhận không có font riêng của bạn). Đổi các font được nêu sang font trong kho rồi gửi lại.",
  },
  "QMR-901": {
    title: "Màn hình gặp lỗi hiển thị",
    hint: "Tải lại trang. Album đã lưu không bị ảnh hưởng; nếu lỗi lặp lại, gửi mã lỗi này cho Quilmora.",
  },
  "QMR-902": {
    title: "Gặp lỗi không lường trước",
    hint: "Tải lại trang rồi thử lại. Nếu lỗi lặp lại, gửi mã lỗi này cho Quilmora.",
  },
  "QMR-903": {
    title: "Chưa chụp được màn hình",
    hint: 'Bạn vẫn gửi được báo lỗi mà không kèm ảnh chụp. Bỏ tick "Kèm ảnh chụp màn hình" rồi gửi.',
  },
  "QMR-904": {
    title: "App đang ở chế độ an toàn",
    hint: 'App vừa tắt đột ngột mấy lần liền nên tạm chạy nhẹ hơn. Bấm "Tắt chế độ an toàn" khi muốn dùng đầy đủ.',
  },
});

export function isErrorCode(value: unknown): value is ErrorCode {
  return typeof value === "string" && Object.hasOwn(ERROR_CATALOG, value);
}
