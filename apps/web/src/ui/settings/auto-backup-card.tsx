import { KEEP_LIMITS, type AutoBackupMode } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import "../data-safety/data-safety.css";
import { useServices } from "../app-context";
import { useAutoBackup, type AutoBackupResult } from "../data-safety/use-auto-backup";
import { BackupIcon } from "../kit/icons";

const KEEP_CHOICES = [3, 5, 7, 10, 30].filter((n) => n >= KEEP_LIMITS.min && n <= KEEP_LIMITS.max);
const MODES: readonly { readonly value: AutoBackupMode; readonly label: string }[] = [
  { value: "daily", label: "Mỗi ngày và sau khi xuất file in" },
  { value: "after-export", label: "Chỉ sau khi xuất file in" },
];

const twoDigits = (value: number) => String(value).padStart(2, "0");

/** The last run's line: how many albums were backed up at what time, and which could not be. */
export function autoBackupResultText(result: AutoBackupResult): string {
  const at = new Date(result.at);
  const time = `${twoDigits(at.getHours())}:${twoDigits(at.getMinutes())}`;
  const parts: string[] = [];
  if (result.done.length > 0) parts.push(t("{time}: đã sao lưu {n} album.", { time, n: result.done.length }));
  if (result.failed.length > 0) parts.push(t("Chưa sao lưu được: {list}.", { list: result.failed.join(", ") }));
  return parts.join(" ");
}

/** The only place where the automatic backup into a folder is set up; the album list only runs it. */
export function AutoBackupCard() {
  const backup = useAutoBackup();
  const { isDesktop } = useServices();
  const { supported, prefs, status, busy, result } = backup;
  const on = prefs.enabled && status !== null;
  const keepChoices = KEEP_CHOICES.includes(prefs.keep)
    ? KEEP_CHOICES
    : [...KEEP_CHOICES, prefs.keep].sort((a, b) => a - b);

  let body;
  if (!supported) {
    body = (
      <p>
        {t("Tự sao lưu ra thư mục cần Chrome hoặc Edge trên máy tính. Bạn vẫn sao lưu tay được ở nút của từng album.")}
      </p>
    );
  } else if (!on) {
    body = (
      <>
        <p>
          {isDesktop
            ? t(
                "Album chỉ nằm trên máy này. Chọn một thư mục (ổ cứng ngoài, thư mục Google Drive hay OneDrive trên máy): mỗi ngày Quilmora tự ghi bản sao lưu các album có thay đổi, giữ {n} bản gần nhất.",
                { n: prefs.keep },
              )
            : t(
                "Album chỉ nằm trong trình duyệt này. Chọn một thư mục (ổ cứng ngoài, thư mục Google Drive hay OneDrive trên máy): mỗi ngày Quilmora tự ghi bản sao lưu các album có thay đổi, giữ {n} bản gần nhất.",
                { n: prefs.keep },
              )}
        </p>
        <button type="button" className="btn btn-small" onClick={() => void backup.choose()}>
          {t("Chọn thư mục sao lưu")}
        </button>
      </>
    );
  } else if (status.permission !== "granted") {
    body = (
      <>
        <p>
          {isDesktop
            ? t('Quilmora cần bạn cho phép lại để ghi vào thư mục "{name}".', { name: status.name })
            : t('Trình duyệt cần bạn cho phép lại để ghi vào thư mục "{name}".', { name: status.name })}
        </p>
        <button type="button" className="btn btn-small btn-danger" onClick={() => void backup.allow()}>
          {t("Cho phép và sao lưu")}
        </button>
      </>
    );
  } else {
    body = (
      <>
        <p>{t('Đang sao lưu vào thư mục "{name}".', { name: status.name })}</p>
        <div className="auto-backup-row">
          <label>
            {t("Khi nào")}{" "}
            <select
              value={prefs.mode}
              onChange={(event) => backup.setPrefs({ ...prefs, mode: event.currentTarget.value as AutoBackupMode })}
            >
              {MODES.map((mode) => (
                <option key={mode.value} value={mode.value}>
                  {t(mode.label)}
                </option>
              ))}
            </select>
          </label>
          <label>
            {t("Giữ")}{" "}
            <select
              value={prefs.keep}
              onChange={(event) => backup.setPrefs({ ...prefs, keep: Number(event.currentTarget.value) })}
            >
              {keepChoices.map((n) => (
                <option key={n} value={n}>
                  {t("{n} bản", { n })}
                </option>
              ))}
            </select>
          </label>
          <button type="button" className="btn btn-small" disabled={busy} onClick={() => void backup.run("export")}>
            {busy ? t("Đang sao lưu…") : t("Sao lưu ngay")}
          </button>
        </div>
        {result ? <p role="status">{autoBackupResultText(result)}</p> : null}
        <p className="muted">
          {t(
            'Mỗi album một thư mục con, mỗi ngày một file .quilmora (album và ảnh xem trước, không chứa ảnh gốc). Mở lại bằng "Mở album từ file sao lưu".',
          )}
        </p>
      </>
    );
  }

  return (
    <section className="set-card auto-backup-card" aria-labelledby="auto-backup-title">
      <div className="auto-backup-head">
        <h3 className="set-card-title" id="auto-backup-title">
          <BackupIcon aria-hidden="true" size={16} className="ic" /> {t("Tự sao lưu")}
        </h3>
        {supported && on ? (
          <button type="button" className="btn btn-small" onClick={() => void backup.turnOff()}>
            {t("Tắt")}
          </button>
        ) : null}
      </div>
      {body}
    </section>
  );
}
