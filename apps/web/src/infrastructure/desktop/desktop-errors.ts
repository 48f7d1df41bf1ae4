import { AppError, toAppError, type ErrorCode } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { DesktopError } from "./desktop-call";

const OFFLINE = "không liên lạc được với vỏ ứng dụng, hãy mở lại Quilmora";

/** Writes into user folders; the caller picks the application code. */
export function folderError(error: unknown, code: ErrorCode): AppError {
  if (error instanceof AppError) return error;
  if (!(error instanceof DesktopError)) return toAppError(error, code);
  const detail = ((): string => {
    switch (error.code) {
      case "disk_full":
        return t("ổ đĩa đã đầy, hãy giải phóng chỗ trống rồi thử lại");
      case "gone":
        return t("thư mục đã bị xoá hoặc đổi tên, hãy chọn lại thư mục");
      case "too_large":
        return t("một đoạn ghi quá lớn so với giới hạn của ứng dụng");
      case "bad_path":
        return t("tên file hoặc thư mục có ký tự không dùng được");
      case "offline":
        return t(OFFLINE);
      default:
        return t("lỗi ghi file ({code})", { code: error.code });
    }
  })();
  return new AppError(code, detail, { cause: error });
}

/** Every export-writer call; anything that is not the shell's own failure (a cancellation) passes unchanged. */
export function nativeExportError(error: unknown): unknown {
  if (!(error instanceof DesktopError)) return error;
  if (error.code === "gone") return new AppError("QMR-409", t("việc xuất đã bị vỏ bỏ, hãy xuất lại"), { cause: error });
  return folderError(error, "QMR-409");
}

export function badNativeReply(what: string): AppError {
  return new AppError("QMR-409", t("vỏ trả lời sai dạng ({what})", { what }));
}

/** Storing originals and choosing the library folder. */
export function photoShellError(error: unknown): AppError {
  if (error instanceof AppError) return error;
  if (!(error instanceof DesktopError)) return new AppError("QMR-216", messageOf(error));
  const detail = ((): string => {
    switch (error.code) {
      case "disk_full":
        return t("ổ đĩa đã đầy, chưa cất được ảnh gốc");
      case "gone":
      case "missing":
        return t("file ảnh đã bị dời hoặc xoá lúc nhập");
      case "offline":
        return t(OFFLINE);
      default:
        return t("không cất được ảnh gốc ({code})", { code: error.code });
    }
  })();
  return new AppError("QMR-216", detail, { cause: error });
}

/** Revealing and opening originals, open-with applications. */
export function openError(error: unknown): AppError {
  if (error instanceof AppError) return error;
  if (!(error instanceof DesktopError)) return new AppError("QMR-217", messageOf(error));
  switch (error.code) {
    case "app_gone":
      return new AppError("QMR-218", t("ứng dụng không còn trên máy"), { cause: error });
    case "missing":
      return new AppError("QMR-217", t("file ảnh đã bị dời hoặc xoá"), { cause: error });
    case "offline":
      return new AppError("QMR-217", t(OFFLINE), { cause: error });
    default:
      return new AppError("QMR-217", t("hệ điều hành không mở được ({code})", { code: error.code }), { cause: error });
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
