import { t } from "@quilmora/i18n";
import { useSignOut } from "../account/use-sign-out";
import { useServices, useSession } from "../app-context";
import { IconButton } from "../kit/icon-button";
import { Logout } from "../kit/icons";
import { combosFor, isMacPlatform, keyLabel, shortcutsByArea } from "../shortcuts";
import { useSettingsDialog } from "./settings-dialog-state";

export function AccountGroup() {
  const { user } = useSession();
  const { closeSettings } = useSettingsDialog();
  const signOut = useSignOut();
  if (!user) return null;
  return (
    <div className="set-card">
      <dl className="set-facts">
        <dt>{t("Email")}</dt>
        <dd>{user.email}</dd>
      </dl>
      <IconButton
        icon={Logout}
        label={t("Đăng xuất")}
        size="sm"
        onClick={() => {
          closeSettings();
          signOut();
        }}
      >
        {t("Đăng xuất")}
      </IconButton>
    </div>
  );
}

const PLATFORM_NAMES = { macos: "macOS", windows: "Windows", linux: "Linux" } as const;

export function AboutGroup() {
  const { appInfo } = useServices();
  const shell = appInfo.shell;
  return (
    <div className="set-card">
      <dl className="set-facts">
        <dt>{t("Phiên bản web app")}</dt>
        <dd>{appInfo.webVersion}</dd>
        {shell ? (
          <>
            <dt>{t("Phiên bản bản desktop")}</dt>
            <dd>{`${shell.version} (${PLATFORM_NAMES[shell.platform]}, ${shell.arch})`}</dd>
          </>
        ) : null}
      </dl>
    </div>
  );
}

export function ShortcutsGroup() {
  const { appInfo } = useServices();
  const mac = isMacPlatform(appInfo.shell?.platform ?? null);
  return (
    <div className="set-shortcuts">
      {shortcutsByArea().map((area) => (
        <section key={area.area} className="set-card">
          <h3 className="set-card-title">{area.title}</h3>
          <ul className="set-keys">
            {area.shortcuts.map((shortcut) => (
              <li key={shortcut.id}>
                <span>{shortcut.label()}</span>
                <span className="set-combos">
                  {combosFor(shortcut, mac).map((combo, index) => (
                    <span key={combo.join("+")} className="set-combo">
                      {index > 0 ? <span className="muted">{t("hoặc")}</span> : null}
                      {combo.map((key) => (
                        <kbd key={key}>{keyLabel(key, mac)}</kbd>
                      ))}
                    </span>
                  ))}
                </span>
              </li>
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}
