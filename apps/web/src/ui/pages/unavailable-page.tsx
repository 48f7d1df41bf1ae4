import { t } from "@quilmora/i18n";
import { useServices, useSession } from "../app-context";
import { AppHeader } from "../menu/menu-bar";
import { PageMeta } from "../kit/page-meta";

export type UnavailableScreen = "unsubscribe";

function screenTitle(screen: UnavailableScreen): string {
  switch (screen) {
    case "unsubscribe":
      return t("Ngừng nhận thư");
    default: {
      const unknown: never = screen;
      return unknown;
    }
  }
}

/** Says plainly that a screen is not part of this build, rather than showing something that does not work. */
export default function UnavailablePage({ screen }: { screen: UnavailableScreen }) {
  const title = screenTitle(screen);
  const { user } = useSession();
  const { isDesktop } = useServices();
  return (
    <div className="app-frame">
      <PageMeta title={title} />
      <AppHeader>
        {isDesktop ? <span className="chip">{t("Ứng dụng máy tính")}</span> : null}
        {user ? (
          <span className="menubar-user" data-testid="signed-in-as">
            {user.email}
          </span>
        ) : null}
      </AppHeader>
      <main className="page-center">
        <div className="page-narrow card empty-card" data-screen={screen}>
          <h1>{title}</h1>
          <p className="muted">{t("Màn hình này chưa có trong bản dựng này.")}</p>
        </div>
      </main>
    </div>
  );
}
