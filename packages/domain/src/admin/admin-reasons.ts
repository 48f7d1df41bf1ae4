/** The service's refusal codes as the console tells them; a code without an entry is the caller's to word. */
export const ADMIN_REASONS: Readonly<Record<string, string>> = Object.freeze({
  reason_required: "Cần ghi lý do (ít nhất 3 ký tự).",
  totp_required: "Cần nhập mã 6 số trong ứng dụng xác thực.",
  invalid_code: "Mã chưa đúng.",
  expired: 'Mã đã hết hạn hoặc đã dùng. Bấm "Làm lại từ đầu" để nhận mã mới.',
  no_session: "Phiên đăng nhập đã hết, hãy làm lại từ đầu.",
  locked: "Nhập sai nhiều lần, tài khoản quản trị tạm khoá 15 phút.",
  no_permission: "Bạn không có quyền làm việc này.",
  login_required: "Phiên đăng nhập đã hết, hãy đăng nhập lại.",
  not_found: "Không tìm thấy.",
  invalid_email: "Email chưa đúng.",
  exists: "Email này đã là quản trị viên.",
  invalid_role: "Vai trò không hợp lệ.",
  cannot_change_self: "Không tự đổi tài khoản của chính mình được.",
  last_owner: "Phải còn ít nhất một chủ app.",
  too_many: "Thử quá nhiều lần, vui lòng đợi một chút.",
  network: "Không kết nối được máy chủ.",
  invalid_status: "Trạng thái không hợp lệ.",
});

/** The sentence for a reason code, or null when the table has none (so "toString" is no reason). */
export function adminReasonText(reason: string): string | null {
  return Object.hasOwn(ADMIN_REASONS, reason) ? (ADMIN_REASONS[reason] ?? null) : null;
}
