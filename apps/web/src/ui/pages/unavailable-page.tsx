import { t } from "@quilmora/i18n";
import { PageMeta } from "../page-meta";
import { AppBar } from "./app-bar";

export type UnavailableScreen =
  "home" | "new-album" | "photos" | "export" | "editor" | "settings" | "unsubscribe" | "printer-signup" | "admin";

function screenTitle(screen: UnavailableScreen): string {
  switch (screen) {
    case "home":
      return t("Album của tôi");
    case "new-album":
      return t("Tạo album mới");
    case "photos":
      return t("Ảnh của album");
    case "export":
      return t("Xuất file");
    case "editor":
      return t("Sửa trang");
    case "settings":
      return t("Cài đặt");
    case "unsubscribe":
      return t("Ngừng nhận thư");
    case "printer-signup":
      return t("Đăng ký nhà in");
    case "admin":
      return t("Quản trị");
    default: {
      const unknown: never = screen;
      return unknown;
    }
  }
}

/** Says plainly that a screen is not part of this build, rather than showing something that does not work. */
export default function UnavailablePage({ screen }: { screen: UnavailableScreen }) {
  const title = screenTitle(screen);
  return (
    <div className="app-frame">
      <PageMeta title={title} />
      <AppBar />
      <main className="page-center">
        <div className="page-narrow card empty-card" data-screen={screen}>
          <h1>{title}</h1>
          <p className="muted">{t("Màn hình này chưa có trong bản dựng này.")}</p>
        </div>
      </main>
    </div>
  );
}
