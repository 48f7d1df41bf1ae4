import { t } from "@quilmora/i18n";
import { PageMeta } from "../kit/page-meta";

export function NotFoundPage() {
  return (
    <main className="page-center">
      <PageMeta title={t("Không tìm thấy trang")} />
      <div className="page-narrow card empty-card">
        <h1>{t("Không tìm thấy trang")}</h1>
        <p className="muted">{t("Đường dẫn có thể đã đổi, hoặc album đã bị xoá khỏi máy này.")}</p>
        {/* An ordinary link: a full page load starts the album list afresh. */}
        <a className="btn btn-danger" href="/album">
          {t("Về album của tôi")}
        </a>
      </div>
    </main>
  );
}
