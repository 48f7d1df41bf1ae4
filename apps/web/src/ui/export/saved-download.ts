import { t } from "@quilmora/i18n";

/** Where a download went. Inside the desktop program there is no browser: the shell saves into the Downloads folder. */
export function savedDownloadText(file: string, desktop: boolean): string {
  return desktop
    ? t('Đã lưu "{file}" vào thư mục Tải về.', { file })
    : t('Đã lưu "{file}" vào thư mục Tải về của trình duyệt.', { file });
}
