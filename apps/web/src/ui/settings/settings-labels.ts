import type { SettingKey } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

/** The words of one setting; each function reads the text at call time, in the current language. */
export interface SettingLabel {
  readonly label: () => string;
  /** Inside the desktop shell a few descriptions drop what only a browser does. */
  readonly description: (desktop: boolean) => string;
  /** For choices: the name of each value, keyed by the value written as text. */
  readonly choices?: () => Readonly<Record<string, string>>;
}

const FOLLOW_DEVICE = () => t("Theo máy");

export const SETTING_LABELS: Readonly<Record<SettingKey, SettingLabel>> = {
  "general.language": {
    label: () => t("Ngôn ngữ"),
    description: () => t("Ngôn ngữ của chữ trong app. Giống nút VI / EN ở thanh trên."),
    // Each language is named in its own words, in either interface language.
    choices: () => ({ vi: "Tiếng Việt", en: "English" }),
  },
  "general.reopenLastAlbum": {
    label: () => t("Mở lại album đang sửa dở"),
    description: () => t("Mở app xong, tự vào album bạn sửa gần nhất thay vì danh sách album."),
  },
  "general.confirmCloseWhileExporting": {
    label: () => t("Hỏi trước khi đóng lúc đang xuất file"),
    description: () => t("Đang xuất mà lỡ đóng cửa sổ thì file đang làm sẽ dở, nên app hỏi lại cho chắc."),
  },
  "general.appInvite": {
    label: () => t("Gợi ý bản cài trên máy"),
    description: () => t("Thỉnh thoảng mời tải Quilmora cho Windows, macOS. Tắt thì không mời nữa."),
  },
  "appearance.theme": {
    label: () => t("Màu giao diện"),
    description: () => t("Sáng, tối hay theo máy. Chỉ đổi giao diện app, không đổi màu trang album."),
    choices: () => ({ system: FOLLOW_DEVICE(), light: t("Sáng"), dark: t("Tối") }),
  },
  "appearance.largeText": {
    label: () => t("Chữ lớn"),
    description: () => t("Phóng to chữ và hiện tên dưới mỗi nút biểu tượng."),
  },
  "appearance.motion": {
    label: () => t("Chuyển động"),
    description: () => t("Giảm hiệu ứng chuyển động trong toàn app nếu bạn thấy chóng mặt hay máy yếu."),
    choices: () => ({ system: FOLLOW_DEVICE(), reduce: t("Giảm"), full: t("Đầy đủ") }),
  },
  "appearance.flipAnimation": {
    label: () => t("Hiệu ứng lật trang"),
    description: () => t("Hiệu ứng khi xem album như sách. Tự động là theo mục Chuyển động ở trên."),
    choices: () => ({ auto: t("Tự động"), on: t("Bật"), off: t("Tắt") }),
  },
  "editor.snap": {
    label: () => t("Bắt dính khi kéo"),
    description: () => t("Ảnh và chữ tự dính vào lề, vào giữa trang, vào vật bên cạnh khi kéo."),
  },
  "editor.clientNotes": {
    label: () => t("Hiện góp ý của khách"),
    description: () => t("Hiện lời góp ý của khách (từ Varsheen) ngay trên ảnh."),
  },
  "export.format": {
    label: () => t("Loại file mở sẵn"),
    description: () => t("Loại file được chọn sẵn ở trang xuất. Tự chọn là chọn sẵn PDF."),
    choices: () => ({ auto: t("Tự chọn"), pdf: "PDF", jpg: "JPG", tiff: "TIFF" }),
  },
  "export.dpi": {
    label: () => t("Độ nét mở sẵn"),
    description: () => t("DPI được chọn sẵn khi xuất. 300 là chuẩn in ảnh, 150 để xem thử nhanh."),
    choices: () => ({ "300": "300 DPI", "240": "240 DPI", "150": "150 DPI" }),
  },
  "export.bleed": {
    label: () => t("Chừa vùng xén"),
    description: () => t("Thêm vùng xén quanh trang cho xưởng in cắt, khi album có đặt vùng xén."),
  },
  "export.naming": {
    label: () => t("Cách đặt tên file"),
    description: () => t("Mẫu tên cho từng tấm khi xuất JPG, TIFF. Để trống là dùng mẫu có sẵn."),
  },
  "export.destination": {
    label: () => t("Nơi lưu mở sẵn"),
    description: (desktop) =>
      desktop
        ? t("Lưu về thư mục Tải về, hay ghi từng tấm vào thư mục bạn chọn.")
        : t("Lưu về thư mục Tải về của trình duyệt, hay ghi từng tấm vào thư mục bạn chọn."),
    choices: () => ({ download: t("Tải về"), folder: t("Thư mục tôi chọn") }),
  },
  "export.openFolderWhenDone": {
    label: () => t("Mở thư mục khi xuất xong"),
    description: () => t("Xuất vào thư mục xong thì mở luôn thư mục đó để bạn thấy file."),
  },
  "color.outputSpace": {
    label: () => t("Hệ màu mở sẵn"),
    description: () => t("Hệ màu được chọn sẵn khi xuất bản in. sRGB hợp với hầu hết xưởng in."),
    choices: () => ({ srgb: "sRGB", "adobe-rgb": "Adobe RGB" }),
  },
  "color.printPreset": {
    label: () => t("Quy cách xưởng in chọn sẵn"),
    description: () => t("Xuất file xong đúng chuẩn của xưởng quen: loại file, độ nét, hệ màu, tên file."),
  },
  "performance.mode": {
    label: () => t("Chế độ làm việc"),
    description: () =>
      t("Nhẹ máy dùng ít bộ nhớ hơn nhưng chậm hơn; Nhanh dùng nhiều sức máy hơn. Tự động hợp với hầu hết máy."),
    choices: () => ({ auto: t("Tự động"), light: t("Nhẹ máy"), balanced: t("Cân bằng"), fast: t("Nhanh") }),
  },
  "privacy.metrics": {
    label: () => t("Gửi số liệu dùng app ẩn danh"),
    description: () => t("Chỉ gồm bước bạn dùng và lỗi gặp phải. Không gửi ảnh, tên album, chữ hay email."),
  },
  "privacy.crashReports": {
    label: () => t("Tự gửi báo lỗi khi app gặp sự cố"),
    description: () =>
      t(
        "Chỉ gồm phiên bản app, hệ điều hành, đoạn lỗi kỹ thuật và vài dòng nhật ký đã che email, đường dẫn, tên file, tên album. Không gửi ảnh hay ảnh chụp màn hình.",
      ),
  },
  "storage.originals": {
    label: () => t("Cách cất ảnh gốc"),
    description: () =>
      t(
        "Giữ ảnh gốc tại chỗ: app chỉ nhớ nơi file nằm, không chép thêm (file dời hay xoá thì phải tìm lại). Chép ảnh gốc vào app: an toàn hơn nhưng tốn thêm chỗ trên ổ đĩa.",
      ),
    choices: () => ({ link: t("Giữ ảnh gốc tại chỗ"), copy: t("Chép ảnh gốc vào app") }),
  },
  "storage.libraryFolder": {
    label: () => t("Thư mục chứa ảnh gốc đã chép"),
    description: () => t("Nơi app cất các ảnh gốc đã chép. Đổi thư mục không chuyển những ảnh đã chép từ trước."),
  },
};

/** A choice value's name, or the value itself when it has none. */
export function choiceName(key: SettingKey, value: string | number): string {
  return SETTING_LABELS[key].choices?.()[String(value)] ?? String(value);
}
