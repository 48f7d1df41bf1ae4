import { toAppError, type AppError, type DesktopSetupService, type SetupInfo } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useEffect, useState, type ReactNode } from "react";
import { ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";

type Loaded = { readonly kind: "waiting" } | { readonly kind: "failed"; readonly error: AppError } | SetupInfo;

const PICTURE = { install: "/setup/album-trang.webp", removal: "/setup/xuong-in.webp" } as const;

/** The installer and uninstaller window: one action, install (or update) or remove, plus Cancel. */
export function SetupApp({ service }: { readonly service: DesktopSetupService }) {
  const [loaded, setLoaded] = useState<Loaded>({ kind: "waiting" });

  useEffect(() => {
    let live = true;
    service.mode().then(
      (info) => {
        if (live) setLoaded(info);
      },
      (error: unknown) => {
        if (live) setLoaded({ kind: "failed", error: toAppError(error, "QMR-222") });
      },
    );
    return () => {
      live = false;
    };
  }, [service]);

  if ("kind" in loaded) {
    return (
      <SetupFrame picture={PICTURE.install}>
        {loaded.kind === "waiting" ? (
          <Spinner label={t("Đang chuẩn bị…")} />
        ) : (
          <ErrorNote error={loaded.error} noReport />
        )}
      </SetupFrame>
    );
  }
  return loaded.mode === "uninstall" ? (
    <RemovalScreen info={loaded} service={service} />
  ) : (
    <InstallScreen info={loaded} service={service} />
  );
}

function SetupFrame({ picture, children }: { readonly picture: string; readonly children: ReactNode }) {
  return (
    <div className="setup-frame">
      <img className="setup-picture" src={picture} alt="" />
      <main className="setup-main">
        <p className="setup-brand">
          <img src="/brand/quilmora-mark.svg" width={32} height={32} alt="" />
          <span>Quilmora</span>
        </p>
        {children}
      </main>
    </div>
  );
}

type InstallStep = "idle" | "busy" | "done";

function InstallScreen({ info, service }: { readonly info: SetupInfo; readonly service: DesktopSetupService }) {
  const [shortcut, setShortcut] = useState(true);
  const [step, setStep] = useState<InstallStep>("idle");
  const [error, setError] = useState<AppError | null>(null);
  const upgrading = info.installedVersion !== null || info.oldNsis;
  const v = info.version;

  const install = async () => {
    setError(null);
    setStep("busy");
    try {
      await service.install({ desktopShortcut: shortcut });
      setStep("done");
    } catch (failure) {
      setError(toAppError(failure, "QMR-222"));
      setStep("idle");
    }
  };

  return (
    <SetupFrame picture={PICTURE.install}>
      <h1>{upgrading ? t("Cập nhật Quilmora lên bản {v}", { v }) : t("Cài đặt Quilmora")}</h1>
      <ul className="setup-points">
        <li>{t("Tự dàn trang cả cuốn album chỉ trong vài phút")}</li>
        <li>{t("Ảnh của bạn ở lại trên máy, không tự tải lên")}</li>
        <li>{t("Xuất file in chuẩn 300 DPI cho nhà in")}</li>
      </ul>
      <label className="setup-check">
        <input
          type="checkbox"
          checked={shortcut}
          disabled={step !== "idle"}
          onChange={(event) => setShortcut(event.currentTarget.checked)}
        />
        {t("Tạo biểu tượng ngoài màn hình")}
      </label>
      <p className="setup-path">
        <span className="muted">{t("Cài vào")}</span> <code>{info.installDir}</code>
      </p>
      {info.oldNsis ? (
        <p className="setup-note">
          {t("Bản Quilmora cũ trên máy sẽ được thay thế. Album và cài đặt của bạn được giữ nguyên.")}
        </p>
      ) : null}
      {error ? <ErrorNote error={error} noReport /> : null}
      {step === "idle" ? (
        <div className="setup-actions">
          <button type="button" className="btn" onClick={() => void service.quit()}>
            {t("Huỷ")}
          </button>
          {/* The one thing this window is for; Enter starts it. */}
          <button type="button" className="btn btn-primary" autoFocus onClick={() => void install()}>
            {upgrading ? t("Cập nhật lên bản {v}", { v }) : t("Cài ngay")}
          </button>
        </div>
      ) : (
        <Spinner
          label={
            step === "done" ? t("Xong rồi, đang mở Quilmora…") : upgrading ? t("Đang cập nhật…") : t("Đang cài đặt…")
          }
        />
      )}
    </SetupFrame>
  );
}

function RemovalScreen({ info, service }: { readonly info: SetupInfo; readonly service: DesktopSetupService }) {
  const [removeData, setRemoveData] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<AppError | null>(null);

  const uninstall = async () => {
    setError(null);
    setBusy(true);
    try {
      // Success leaves the busy line: the shell exits.
      await service.uninstall({ removeData });
    } catch (failure) {
      setError(toAppError(failure, "QMR-223"));
      setBusy(false);
    }
  };

  return (
    <SetupFrame picture={PICTURE.removal}>
      <h1>{t("Gỡ Quilmora khỏi máy")}</h1>
      <p>{t("Quilmora sẽ được gỡ khỏi máy này. Album của bạn được giữ lại, trừ khi bạn chọn xoá bên dưới.")}</p>
      <label className="setup-check">
        <input
          type="checkbox"
          checked={removeData}
          disabled={busy}
          onChange={(event) => setRemoveData(event.currentTarget.checked)}
        />
        {t("Xoá cả album và dữ liệu của Quilmora trên máy này")}
      </label>
      <p className="setup-note">{t("Ảnh gốc của bạn nằm ngoài Quilmora không bao giờ bị xoá.")}</p>
      {info.libraryOutside ? (
        <p className="setup-path">
          <span className="muted">{t("Thư mục này được giữ nguyên:")}</span> <code>{info.libraryOutside}</code>
        </p>
      ) : null}
      {error ? <ErrorNote error={error} noReport /> : null}
      {busy ? (
        <Spinner label={t("Đang gỡ…")} />
      ) : (
        <div className="setup-actions">
          {/* Removal is never the default: Enter cancels. */}
          <button type="button" className="btn" autoFocus onClick={() => void service.quit()}>
            {t("Huỷ")}
          </button>
          <button
            type="button"
            className={`btn ${removeData ? "btn-danger" : "btn-dark"}`}
            onClick={() => void uninstall()}
          >
            {t("Gỡ Quilmora")}
          </button>
        </div>
      )}
    </SetupFrame>
  );
}
