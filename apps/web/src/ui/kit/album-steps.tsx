import { t } from "@quilmora/i18n";
import { Link } from "react-router";

export type AlbumStep = "anh" | "sua" | "xuat";

export function AlbumSteps({ albumId, current }: { albumId: string; current: AlbumStep }) {
  const steps: { step: AlbumStep; label: string; to: string }[] = [
    { step: "anh", label: t("Thêm ảnh"), to: `/album/${albumId}/anh` },
    { step: "sua", label: t("Sửa trang"), to: `/album/${albumId}` },
    { step: "xuat", label: t("Xuất file"), to: `/album/${albumId}/xuat` },
  ];
  return (
    <nav className="album-steps" aria-label={t("Các bước làm album")}>
      {steps.map(({ step, label, to }) =>
        step === current ? (
          <span key={step} className="album-step on" aria-current="step">
            {label}
          </span>
        ) : (
          <Link key={step} className="album-step" to={to}>
            {label}
          </Link>
        ),
      )}
    </nav>
  );
}
