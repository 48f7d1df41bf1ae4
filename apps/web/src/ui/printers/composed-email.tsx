import { gmailUrl, mailtoUrl, type PrintOrderEmail, type Printer } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useState } from "react";

const COPIED_MS = 2000;

/** A copy button that reads "Đã chép" for a moment once the clipboard took the text; a refusal changes nothing. */
function CopyButton({ text, label }: { text: string; label: string }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = () => {
    const clipboard = globalThis.navigator?.clipboard;
    if (!clipboard) return;
    clipboard
      .writeText(text)
      .then(() => setCopied(true))
      .catch(() => undefined);
  };
  return (
    <button type="button" className="btn btn-small" onClick={copy}>
      {copied ? t("Đã chép") : label}
    </button>
  );
}

export interface ComposedEmailProps {
  readonly mail: PrintOrderEmail;
  readonly printer: Printer;
  readonly onBack: () => void;
  readonly favorite: boolean;
  readonly onFavorite: () => void;
}

/** Step 3: the e-mail, ready for the photographer to send from their own mail. */
export function ComposedEmail({ mail, printer, onBack, favorite, onFavorite }: ComposedEmailProps) {
  const base = useId();
  return (
    <section className="card printer-mail" aria-labelledby={`${base}-title`}>
      <p id={`${base}-title`} className="printer-mail-ready">
        {t("Thư đã soạn xong. Quilmora không gửi thay bạn: bạn gửi từ email của mình, nhà in trả lời thẳng cho bạn.")}
      </p>
      {mail.to ? (
        <p className="printer-mail-to">
          {t("Gửi tới")} <strong>{mail.to}</strong> <CopyButton text={mail.to} label={t("Chép email")} />
        </p>
      ) : (
        <p className="printer-mail-to">
          {t(
            "{name} chưa công bố email nhận đơn. Bạn gọi {phone} hoặc liên hệ qua website, rồi gửi nội dung dưới đây qua Zalo hoặc email họ cho.",
            { name: printer.name, phone: printer.phone || t("số trên website") },
          )}
        </p>
      )}
      <label className="field-label" htmlFor={`${base}-subject`}>
        {t("Tiêu đề")}
      </label>
      <div className="printer-mail-subject">
        <input id={`${base}-subject`} className="input" readOnly value={mail.subject} />
        <CopyButton text={mail.subject} label={t("Chép tiêu đề")} />
      </div>
      <label className="field-label" htmlFor={`${base}-body`}>
        {t("Nội dung thư")}
      </label>
      <textarea id={`${base}-body`} className="input printer-mail-body" readOnly value={mail.body} />
      <div className="printer-mail-actions">
        {mail.to ? (
          <>
            <a className="btn btn-primary" href={gmailUrl(mail)} target="_blank" rel="noopener noreferrer">
              {t("Mở Gmail để gửi")}
            </a>
            <a className="btn" href={mailtoUrl(mail)}>
              {t("Mở ứng dụng email")}
            </a>
          </>
        ) : null}
        <CopyButton text={mail.body} label={t("Chép nội dung thư")} />
        <button type="button" className="btn" onClick={onBack}>
          {t("Sửa lại")}
        </button>
      </div>
      <p className="muted">
        {t(
          'Ứng dụng email trên máy có thể cắt bớt thư dài. Nếu thư bị thiếu, bấm "Chép nội dung thư" rồi dán vào thư mới.',
        )}
      </p>
      {favorite ? null : (
        <div className="printer-mail-favorite">
          <p>
            {t(
              "Hay in ở {name}? Lưu làm nhà in quen: lần sau nhà in này được chọn sẵn, đơn điền sẵn quy cách lần này.",
              { name: printer.name },
            )}
          </p>
          <button type="button" className="btn" onClick={onFavorite}>
            {t("Lưu làm nhà in quen")}
          </button>
        </div>
      )}
    </section>
  );
}
