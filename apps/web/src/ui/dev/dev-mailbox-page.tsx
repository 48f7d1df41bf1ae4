import type { DevMail } from "@quilmora/application";
import { getLang, t } from "@quilmora/i18n";
import { useCallback, useEffect, useState } from "react";
import { useServices } from "../app-context";
import { Spinner } from "../kit/spinner";
import { DevFrame } from "./dev-frame";

const sentAt = (ms: number): string => new Date(ms).toLocaleString(getLang() === "en" ? "en-GB" : "vi-VN");

/**
 * The mails the development service has sent, sign-in codes among them, newest first. The service answers only
 * when it runs with --dev; otherwise the list stays empty.
 */
export default function DevMailboxPage() {
  const { auth } = useServices();
  const [mails, setMails] = useState<readonly DevMail[] | null>(null);
  const reload = useCallback(async () => {
    setMails((await auth.devMails?.()) ?? []);
  }, [auth]);

  useEffect(() => {
    let alive = true;
    const read = () => void auth.devMails?.().then((found) => alive && setMails(found));
    read();
    // A code asked for in another window is here when the user comes back.
    window.addEventListener("focus", read);
    return () => {
      alive = false;
      window.removeEventListener("focus", read);
    };
  }, [auth]);

  return (
    <DevFrame title={t("Hộp thư thử")} lead={t("Thư mà dịch vụ phát triển đã gửi, thư mới nhất ở trên.")}>
      <button type="button" className="btn" onClick={() => void reload()}>
        {t("Đọc lại hộp thư")}
      </button>
      {mails === null ? <Spinner label={t("Đang tải…")} /> : null}
      {mails?.length === 0 ? <p>{t("Chưa có thư nào.")}</p> : null}
      <ol className="dev-mails">
        {mails?.map((mail) => (
          <li key={mail.id} className="card">
            <h2>{mail.subject}</h2>
            <p className="muted">
              {t("Gửi tới")} {mail.to} · {sentAt(mail.createdAt)}
            </p>
            <pre>{mail.body}</pre>
          </li>
        ))}
      </ol>
    </DevFrame>
  );
}
