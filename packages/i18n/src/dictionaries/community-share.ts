import type { Dictionary } from "./dictionary";

/** Sharing layouts with the community library. */
const dictionary: Dictionary = {
  "Mẫu của tôi": "My layouts",
  "Chờ duyệt": "Pending",
  "Đã duyệt": "Approved",
  "Không được duyệt": "Not approved",
  "Đã bị gỡ": "Removed",
  "Đã hiểu": "Got it",
  "Đang dựng ảnh xem trước…": "Rendering preview…",
  "Ảnh xem trước mẫu sẽ chia sẻ": "Preview of the layout to share",
  "Chia sẻ lên kho cộng đồng": "Share to the community library",
  "Mẫu được admin duyệt trước khi hiện cho mọi người. Ảnh của bạn không được gửi đi; ô ảnh để trống như hình dưới.":
    "An admin reviews the layout before everyone can see it. Your photos are not sent; photo frames stay empty as shown below.",
  Nhóm: "Group",
  "Chữ hiện trong mẫu (thay cho chữ thật như tên, ngày cưới của khách)":
    "Text shown in the layout (replaces real text such as your clients’ names or wedding date)",
  "Chữ mẫu {n}": "Sample text {n}",
  "Ví dụ: tên studio của bạn": "For example: your studio name",
  "Ẩn danh": "Anonymous",
  "Mẫu do tôi tự thiết kế, không chép của ai.": "I designed this template myself and did not copy anyone else's.",
  "Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.":
    "I let everyone use this layout, including in albums they sell to clients.",
  "Hãy xác nhận đây là mẫu do bạn tự thiết kế.": "Please confirm that you designed this template yourself.",
  "Mẫu này đang chờ duyệt. Đợi kết quả rồi hãy gửi lại.":
    "This layout is already in review. Wait for the result before submitting again.",
  "Hôm nay bạn đã chia sẻ 10 mẫu. Mai bạn gửi tiếp nhé.": "You have shared 10 layouts today. Please continue tomorrow.",
  "Bạn đang có 20 mẫu chờ duyệt. Đợi admin duyệt bớt rồi gửi tiếp.":
    "You have 20 layouts in review. Wait for some to be reviewed before sharing more.",
  "Tài khoản cần dùng ít nhất 24 giờ mới chia sẻ được mẫu.":
    "Accounts need to be at least 24 hours old to share layouts.",
  "Bạn gửi hơi nhanh. Đợi ít phút rồi thử lại.": "You are sending too fast. Wait a few minutes and try again.",
  "Mẫu cần ít nhất một ô ảnh và không quá 60 phần tử.":
    "A layout needs at least one photo frame and at most 60 elements.",
  "Không dựng được ảnh xem trước. Thử lại.": "Could not render the preview. Try again.",
  "Cần đăng nhập để chia sẻ mẫu.": "Sign in to share layouts.",
  "Mẫu quá nặng để gửi.": "The layout is too large to send.",
  "Thông tin mẫu chưa hợp lệ. Xem lại tên và nhóm.": "The template details are not valid. Check the name and group.",
  "Kho đã có mẫu cùng bố cục này.": "The library already has a template with this layout.",
  "Font ngoài kho: {fonts}.": "Fonts outside the library: {fonts}.",
  "Chưa gửi được. Thử lại sau ít phút.": "Could not send. Try again in a few minutes.",
  "Font cần đổi: {fonts}. Chọn font trong kho ở thẻ Chữ rồi gửi lại.":
    "Fonts to change: {fonts}. Pick library fonts in the Text tab, then share again.",
  "Tên mẫu từ 3 đến 60 ký tự. Đổi tên mẫu rồi gửi.":
    "Template names need 3 to 60 characters. Rename the template, then share.",
  "{n} ảnh": "{n} {n|photo|photos}",
  "Các mẫu này do tôi tự thiết kế, không chép của ai.":
    "I designed these templates myself and did not copy anyone else's.",
  "Tôi đồng ý cho mọi người dùng các mẫu này, kể cả cho album bán cho khách.":
    "I agree that anyone may use these templates, including in albums sold to clients.",
  "Gửi {n} mẫu chờ duyệt": "Send {n} for review",
  "Đã gửi, chờ duyệt": "Sent, awaiting review",
  "Đã gửi {n} mẫu. Mẫu chưa gửi được vẫn nằm trong Mẫu của tôi, bạn sửa rồi gửi lại sau.":
    "{n} template(s) sent. Any that could not be sent stay in My templates, so you can fix them and try again later.",
  "Chia sẻ nhiều mẫu": "Share several templates",
  "Ảnh của bạn không được gửi đi; chữ trong mẫu được thay bằng chữ mẫu. Admin duyệt trước khi mẫu hiện cho mọi người.":
    "Your photos are not sent; text in the templates is replaced with sample text. An admin reviews each template before it appears for everyone.",
  "Danh sách mẫu": "Template list",
  "Chia sẻ": "Share",
  "Tắt gợi ý chia sẻ": "Turn off sharing tips",
  "Mẫu tôi đã chia sẻ": "My shared templates",
  Đóng: "Close",
  "Tổng cộng": "Totals",
  "Mẫu đã gửi": "Templates sent",
  "Lượt dùng": "Uses",
  "Tên mẫu": "Layout name",
  "Trạng thái": "Status",
  "7 ngày qua": "Last 7 days",
  "Hồ sơ tác giả": "Author profile",
  "Tuỳ chọn. Bật công khai để tên studio và link của bạn hiện trên các mẫu đã duyệt.":
    "Optional. Make it public to show your studio name and links on your approved templates.",
  'Bạn chưa chia sẻ mẫu nào. Bấm chuột phải vào một mẫu trong "Mẫu của tôi" rồi chọn chia sẻ.':
    'You have not shared any templates yet. Right-click a template in "My templates" and choose Share.',
  "Đã lên kho": "Published",
  "Chưa được duyệt": "Not approved",
  "Đã gỡ": "Removed",
  'Giống {pct}% mẫu có sẵn của Quilmora "{name}".': '{pct}% similar to the built-in Quilmora template "{name}".',
  'Giống {pct}% mẫu "{name}" đã có trong kho cộng đồng.':
    '{pct}% similar to the template "{name}" already in the community library.',
  "Bạn có {n} mẫu chưa chia sẻ lên Kho cộng đồng.":
    "You have {n} {n|layout|layouts} not shared with the Community library yet.",
  "Tên hiện trên mẫu": "Name shown on the layout",
  "Gửi chờ duyệt": "Submit for review",
  "Trùng.": "Duplicate.",
};

export default dictionary;
