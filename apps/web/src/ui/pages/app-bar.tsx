import { t } from "@quilmora/i18n";
import { useServices, useSession } from "../app-context";
import { IconButton } from "../icon-button";
import { Logout } from "../icons";
import { LargeTextButton } from "../large-text-button";
import { LogoArt } from "../logo-art";

/** The top row of signed-in pages that have no menu bar of their own yet. */
export function AppBar() {
  const { user, logout } = useSession();
  const { isDesktop } = useServices();
  return (
    <header className="app-bar">
      <LogoArt />
      <div className="app-bar-tools">
        {user ? (
          <span className="app-bar-user" data-testid="signed-in-as">
            {user.email}
          </span>
        ) : null}
        {isDesktop ? <span className="chip">{t("Ứng dụng máy tính")}</span> : null}
        <LargeTextButton />
        {user ? <IconButton icon={Logout} label={t("Đăng xuất")} onClick={() => void logout()} /> : null}
      </div>
    </header>
  );
}
