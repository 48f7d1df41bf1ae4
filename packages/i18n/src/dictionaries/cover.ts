import type { Dictionary } from "./dictionary";

/** Cover mode and cover export. */
const dictionary: Dictionary = {
  "Nơi nào có em, nơi đó là nhà.": "Wherever you are is home.",
  "Bìa in ảnh": "Printed photo cover",
  "In cả tấm bìa, bọc lên bìa cứng.": "The whole cover is printed and wrapped over board.",
  "Bìa da, vải": "Leather or fabric cover",
  "Ô cửa sổ đặt ảnh, chữ ép kim. Xuất ảnh cửa sổ, khuôn ép kim và phiếu quy cách cho xưởng.":
    "Photo window, foil-stamped text. Exports window photos, foil plates and a spec sheet for the bindery.",
  "Bìa mica": "Acrylic cover",
  "Ảnh in dưới tấm mica ở bìa trước; gáy, bìa sau bọc da, chữ ép kim.":
    "Photo printed under acrylic on the front; spine and back in leather with foil-stamped text.",
  Da: "Leather",
  Nhung: "Velvet",
  "Kim vàng": "Gold foil",
  "Kim bạc": "Silver foil",
  "Vàng hồng": "Rose gold foil",
  Đồng: "Copper foil",
  Đen: "Black",
  Trắng: "White",
  "Ép chìm": "Blind deboss",
  "Đã tạo bìa mẫu. Điền tên và ngày ở cột phải, bìa và các trang tự đổi theo.":
    "A starter cover was created. Fill in the names and date in the right column; the cover and pages update automatically.",
  "Đã đặt {n} ảnh vào ô trống trên bìa.": "Placed {n} photo(s) in empty frames on the cover.",
  "Bìa không còn ô ảnh trống. Thả ảnh đúng vào một ô ảnh để thay.":
    "The cover has no empty photo frame. Drop a photo right onto a frame to replace it.",
  "Đã xoá bìa. Bấm Ctrl + Z nếu lỡ tay.": "Cover deleted. Press Ctrl + Z if that was a mistake.",
  Bìa: "Cover",
  "Đang sửa bìa. Bấm để về các trang": "Editing the cover. Click to go back to the pages",
  "Sửa bìa album: bìa trước, gáy, bìa sau": "Edit the album cover: front, spine, back",
  "Bìa sau": "Back cover",
  Gáy: "Spine",
  "Bìa trước": "Front cover",
  "Nét đứt tím: mép gấp, phần ngoài nét gấp vào trong bìa ({n} mm)":
    "Purple dashed line: fold; everything outside it wraps around the board ({n} mm)",
  "Bìa album": "Album cover",
  "Cỡ tấm bìa": "Cover sheet size",
  "Bìa trước, bìa sau": "Front and back",
  "Vùng xén": "Bleed",
  "{n} mm mỗi cạnh": "{n} mm per edge",
  "Mẫu bìa": "Cover templates",
  "Đổi mẫu bìa": "Change cover template",
  "Loại bìa": "Covers",
  "Chất liệu": "Material",
  "Màu chất liệu": "Material colour",
  "Màu ép kim": "Foil colour",
  "Màu ép kim: {name}. Chữ, mẫu chữ trên bìa được ép kim; màu trên màn hình gần đúng.":
    "Foil: {name}. Text and lettering on the cover are foil-stamped; on-screen colours are approximate.",
  "Thêm cửa sổ ảnh": "Add a photo window",
  "Mỗi ô ảnh ở bìa trước là một cửa sổ: xưởng cắt ô trên da và đặt ảnh in vào. Kéo ảnh từ cột ảnh bên trái thả vào ô.":
    "Each photo frame on the front is a window: the bindery cuts it out of the leather and sets the printed photo behind it. Drag a photo from the photo column on the left into the frame.",
  "Tự tính theo số trang ({n} trang)": "Calculate from the page count ({n} {n|page|pages})",
  "Độ dày một tờ": "Thickness of one sheet",
  "Gáy = số tờ × độ dày một tờ + 4 mm bìa cứng. Thêm, bớt trang là gáy tự đổi, chữ trên gáy tự căn giữa.":
    "Spine = sheets × sheet thickness + 4 mm for the boards. Add or remove pages and the spine updates; spine text stays centred.",
  "Bề dày gáy": "Spine width",
  "Gáy tự tính theo số trang là {n} mm. Đặt theo số xưởng in báo nếu khác.":
    "Calculated from the page count the spine would be {n} mm. Enter the figure your print lab gives you if it differs.",
  "Gấp mép": "Wrap",
  "Gấp mép mỗi cạnh": "Wrap per edge",
  "0 mm: bìa in dán phẳng lên bìa cứng. Bìa bọc gấp mép thường 15–20 mm, hỏi xưởng in số chính xác.":
    "0 mm: the print is mounted flat on the board. Wrapped covers usually need 15–20 mm; ask your print lab for the exact figure.",
  "Bấm vào ảnh hoặc chữ trên bìa để chỉnh. Chữ trên gáy là khối chữ xoay 90°, sửa nội dung ở cột này.":
    "Click a photo or text on the cover to adjust it. Spine text is a text block rotated 90°; edit its content in this column.",
  "Về các trang": "Back to the pages",
  "Xuất bìa": "Export cover",
  "Xoá bìa": "Delete cover",
  Đóng: "Close",
  "Ảnh thu nhỏ dùng ảnh và tên của album này. Đổi mẫu vẫn giữ ảnh đang có trên bìa; bấm Ctrl + Z để quay lại.":
    "Previews use this album’s photos and names. Changing template keeps the photos already on the cover; press Ctrl + Z to go back.",
  "Phong cách bìa": "Cover style",
  "Mọi phong cách": "All styles",
  "Số ảnh": "Number of photos",
  "Tất cả": "All",
  "Không có ảnh": "No photos",
  "{n} ảnh": "{n} {n|photo|photos}",
  "Từ 4 ảnh": "4 photos or more",
  "Chưa có mẫu bìa nào hợp bộ lọc này.": "No cover template matches this filter.",
  "Áp mẫu bìa {name}, {n} ảnh": "Apply cover template {name}, {n} photo(s)",
  "Áp mẫu bìa {name}, không có ảnh": "Apply cover template {name}, no photos",
  "PHIẾU QUY CÁCH BÌA (Quilmora)": "COVER SPECIFICATION (Quilmora)",
  "Tên cô dâu": "Bride’s name",
  "Tên chú rể": "Groom’s name",
  "Ngày cưới": "Wedding date",
  "Tên album": "Album name",
  "Làm bìa": "Make a cover",
  'Đã đổi sang mẫu bìa "{name}". Bấm Ctrl + Z để quay lại.':
    'Switched to the cover template "{name}". Press Ctrl + Z to go back.',
  "Album chưa có bìa. Làm bìa ngay trong trình sửa: bìa trước, gáy, bìa sau trên một tấm, gáy tự tính theo số trang.":
    "This album has no cover yet. Make one in the editor: back, spine and front on one sheet, the spine calculated from the page count.",
  "bìa {kind} {dpi} DPI": "cover {kind} {dpi} DPI",
  "Xem trước bìa: bìa sau, gáy, bìa trước": "Cover preview: back, spine, front",
  "Tấm bìa, gồm {n} mm xén": "Cover sheet, including {n} mm bleed",
  "Tấm bìa": "Cover sheet",
  "gấp mép {n} mm": "{n} mm wrap",
  "Chưa điền: {list}. Bìa và trang đang hiện tên, ngày mẫu (An & Bình, 12.11.2026); in ra sẽ giữ đúng như vậy. Điền ở Thông tin album trong trình sửa.":
    "Not filled in: {list}. The cover and pages show sample names and dates (An & Bình, 12.11.2026) and will print exactly like that. Fill them in under Album info in the editor.",
  "Bộ file cho xưởng: ảnh in cho từng cửa sổ (thêm 5 mm mỗi cạnh để gấp vào sau chất liệu), khuôn ép kim dạng TIFF đen trắng đúng cỡ thật và phiếu quy cách bìa.":
    "Files for the bindery: a print for each window (5 mm extra per edge to fold behind the material), foil plates as black-and-white TIFF at actual size, and the cover data sheet.",
  "Bộ file cho xưởng: ảnh in dưới tấm mica bìa trước, khuôn ép kim dạng TIFF đen trắng đúng cỡ thật và phiếu quy cách bìa.":
    "Files for the bindery: the print under the front acrylic, foil plates as black-and-white TIFF at actual size, and the cover data sheet.",
  "Dùng cùng loại file, độ phân giải, hệ màu và vùng xén đã chọn ở cột phải.":
    "Uses the file type, resolution, colour space and bleed chosen in the right-hand column.",
  "Đang dựng bìa": "Rendering the cover",
  "Lưu bộ file bìa cho xưởng (ZIP)": "Save the cover files for the bindery (ZIP)",
  "Lưu file bìa {kind}": "Save cover {kind} file",
  "Sửa bìa": "Edit cover",
  Album: "Album",
  "Loại bìa: bìa in ảnh": "Cover type: printed photo cover",
  "Loại bìa: bìa bọc chất liệu, có cửa sổ ảnh, chữ ép kim":
    "Cover type: material-wrapped cover with photo windows and foil stamping",
  "Loại bìa: bìa mica (ảnh in dưới mica ở bìa trước), gáy và bìa sau bọc chất liệu":
    "Cover type: acrylic cover (photo printed under acrylic on the front), spine and back wrapped in material",
  "màu minh hoạ trên màn hình, xin chọn màu gần nhất trong bảng màu của xưởng":
    "colour as shown on screen; please choose the nearest colour in the bindery’s swatches",
  "Ép kim": "Foil stamping",
  "Tấm bìa (gồm gấp mép)": "Cover sheet (including wrap)",
  "Cửa sổ ảnh (ở bìa trước)": "Photo windows (on the front)",
  "Cửa sổ": "Window",
  "chữ nhật": "rectangle",
  vòm: "arch",
  "tròn, bầu dục": "circle, oval",
  thoi: "diamond",
  "cách mép trái bìa trước {x} mm, cách mép trên {y} mm": "{x} mm from the front’s left edge, {y} mm from the top edge",
  "ảnh in": "print",
  "Khuôn ép kim (chữ đen trên nền trắng, đúng cỡ thật)": "Foil plates (black on white, actual size)",
  "cách mép trái {x} mm, cách mép trên {y} mm": "{x} mm from the left edge, {y} mm from the top edge",
  "Ảnh tấm mica bìa trước": "Front acrylic print",
  "Các file": "Files",
  "(chưa có cửa sổ ảnh)": "(no photo windows yet)",
  "(không có chữ ép kim)": "(no foil stamping)",
};

export default dictionary;
