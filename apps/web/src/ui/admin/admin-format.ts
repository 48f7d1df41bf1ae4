import { adminReasonText, type AdminResult, type AdminRole } from "@quilmora/domain";

const ZONE = "Asia/Ho_Chi_Minh";

const DATE = new Intl.DateTimeFormat("vi-VN", { timeZone: ZONE });
const TIME = new Intl.DateTimeFormat("vi-VN", {
  timeZone: ZONE,
  hour: "2-digit",
  minute: "2-digit",
  day: "2-digit",
  month: "2-digit",
  year: "numeric",
});
const NUMBER = new Intl.NumberFormat("vi-VN");

/** Staff read every date in Vietnam time, wherever the browser is. */
export function fmtDate(ms: number | null | undefined): string {
  return ms ? DATE.format(ms) : "—";
}

export function fmtTime(ms: number | null | undefined): string {
  return ms ? TIME.format(ms) : "—";
}

export function fmtCount(n: number): string {
  return NUMBER.format(n);
}

export const ROLE: Readonly<Record<AdminRole, string>> = {
  owner: "Chủ app",
  sale: "Bán hàng",
  tech: "Kỹ thuật",
};

export const ACTION: Readonly<Record<string, string>> = {
  "notice.send": "Gửi thông báo",
  "notice.retract": "Thu hồi thông báo",
  "bug.reply": "Trả lời báo lỗi",
  "admin.bootstrap": "Tạo chủ app",
  "admin.totp_enrolled": "Cài ứng dụng xác thực",
  "admin.totp_locked": "Khoá do sai mã TOTP",
  "admin.invite": "Mời quản trị viên",
  "admin.update": "Sửa quản trị viên",
  "user.lock": "Khoá tài khoản",
  "user.unlock": "Mở khoá tài khoản",
  "user.logout_all": "Đăng xuất mọi thiết bị",
  "user.note": "Sửa ghi chú",
};

export function actionName(code: string): string {
  return Object.hasOwn(ACTION, code) ? ACTION[code]! : code;
}

/** Audit actors are stored as "admin:" and the e-mail; staff know each other by e-mail. */
export function actorName(actor: string): string {
  return actor.startsWith("admin:") ? actor.slice("admin:".length) : actor;
}

/** The sentence for a service reason, or null when the table has none. */
export function reasonText(reason: string | undefined): string | null {
  return reason ? adminReasonText(reason) : null;
}

export function failureReason(result: AdminResult): string | undefined {
  return result.ok ? undefined : result.reason;
}

/** Code fields take digits only, six at most, whatever is typed or pasted. */
export function codeDigits(text: string): string {
  return text.replace(/\D/g, "").slice(0, 6);
}
