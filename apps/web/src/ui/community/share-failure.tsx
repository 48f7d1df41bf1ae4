import { AppError } from "@quilmora/application";
import type { ShareResult, SimilarTemplate } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { ErrorNote } from "../error-note";

export type ShareRefusal = Extract<ShareResult, { ok: false }>;

/** How much a refused layout looks like one that exists, and which. */
export function similarText(similar: SimilarTemplate): string {
  const pct = Math.round(similar.similarity * 100);
  return similar.source === "builtin"
    ? t('Giống {pct}% mẫu có sẵn của Quilmora "{name}".', { pct, name: similar.name })
    : t('Giống {pct}% mẫu "{name}" đã có trong kho cộng đồng.', { pct, name: similar.name });
}

/** The words for a refused share. */
export function shareFailureText(result: ShareRefusal): string {
  switch (result.reason) {
    case "own_work_required":
      return t("Hãy xác nhận đây là mẫu do bạn tự thiết kế.");
    case "already_pending":
      return t("Mẫu này đang chờ duyệt. Đợi kết quả rồi hãy gửi lại.");
    case "daily_limit":
      return t("Hôm nay bạn đã chia sẻ 10 mẫu. Mai bạn gửi tiếp nhé.");
    case "too_many_pending":
      return t("Bạn đang có 20 mẫu chờ duyệt. Đợi admin duyệt bớt rồi gửi tiếp.");
    case "account_too_new":
      return t("Tài khoản cần dùng ít nhất 24 giờ mới chia sẻ được mẫu.");
    case "too_many":
      return t("Bạn gửi hơi nhanh. Đợi ít phút rồi thử lại.");
    case "bad_layout":
      return t("Mẫu cần ít nhất một ô ảnh và không quá 60 phần tử.");
    case "bad_preview":
      return t("Không dựng được ảnh xem trước. Thử lại.");
    case "login_required":
      return t("Cần đăng nhập để chia sẻ mẫu.");
    case "too_large":
      return t("Mẫu quá nặng để gửi.");
    case "invalid":
      return t("Thông tin mẫu chưa hợp lệ. Xem lại tên và nhóm.");
    case "duplicate":
      return result.similarTo ? similarText(result.similarTo) : t("Kho đã có mẫu cùng bố cục này.");
    case "font_not_allowed":
      return t("Font ngoài kho: {fonts}.", { fonts: (result.fonts ?? []).join(", ") });
    case "network":
      return t("Chưa gửi được. Thử lại sau ít phút.");
    default: {
      const unknown: never = result.reason;
      void unknown;
      return t("Chưa gửi được. Thử lại sau ít phút.");
    }
  }
}

/** Fonts the receivers would not have: the warning note and what to do. */
export function FontNote({ fonts }: { readonly fonts: readonly string[] }) {
  const list = fonts.join(", ");
  return (
    <div className="share-fonts">
      <ErrorNote error={new AppError("QMR-710", list)} tone="warn" />
      <p>{t("Font cần đổi: {fonts}. Chọn font trong kho ở thẻ Chữ rồi gửi lại.", { fonts: list })}</p>
    </div>
  );
}

/** A refused share in the single-layout dialog. */
export function ShareFailure({ result }: { readonly result: ShareRefusal }) {
  if (result.reason === "duplicate") {
    return (
      <div className="share-failure">
        <ErrorNote error={new AppError("QMR-708", result.similarTo?.name ?? "")} />
        <p>{shareFailureText(result)}</p>
      </div>
    );
  }
  if (result.reason === "font_not_allowed") return <FontNote fonts={result.fonts ?? []} />;
  return (
    <p className="share-failure" role="alert">
      {shareFailureText(result)}
    </p>
  );
}
