import type { AppError, UploadedLink } from "@quilmora/application";
import type { PhotographerProfile } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useState, type ReactNode } from "react";
import { AnimatedIcon, type AnimatedName } from "../kit/animated-icon";
import { ErrorNote } from "../error-note";
import { FilePickButton } from "./file-pick-button";
import { byteSizeText } from "./printer-texts";

/** The order values the form edits; the rest of the order comes from the album. */
export interface OrderDraft {
  readonly fileInfo: string;
  readonly copies: number;
  readonly cover: string;
  readonly paper: string;
  /** "YYYY-MM-DD", or empty when not urgent. */
  readonly needBy: string;
  readonly delivery: "pickup" | "ship";
  readonly note: string;
  /** The pasted links as typed. */
  readonly pasted: string;
}

export const INITIAL_DRAFT: OrderDraft = Object.freeze({
  fileInfo: "JPG 300 DPI, sRGB",
  copies: 1,
  cover: "",
  paper: "",
  needBy: "",
  delivery: "pickup",
  note: "",
  pasted: "",
});

export interface StorageConfig {
  readonly enabled: boolean;
  readonly keepDays: number;
}

export interface Progress {
  readonly done: number;
  readonly total: number;
}

export interface OrderFormProps {
  readonly me: PhotographerProfile;
  readonly onMe: (me: PhotographerProfile) => void;
  readonly draft: OrderDraft;
  readonly onDraft: (draft: OrderDraft) => void;
  /** Messages by field, from the order checks. */
  readonly problems: Readonly<Record<string, string>>;
  readonly showProblems: boolean;
  readonly storage: StorageConfig | null;
  readonly uploaded: readonly UploadedLink[];
  readonly upload: Progress | null;
  readonly uploadError: AppError | null;
  readonly onUpload: (files: readonly File[]) => void;
  readonly onCancelUpload: () => void;
  readonly onRemoveUploaded: (url: string) => void;
  readonly exporting: Progress | null;
  readonly exportLabel: string;
  readonly onExportAndAttach: () => void;
  readonly onGoExport: () => void;
}

const NOTE_MAX = 1000;
const COPIES_MAX = 1000;

const percent = ({ done, total }: Progress) => (total > 0 ? Math.min(100, Math.floor((done / total) * 100)) : 0);

function Field({ label, id, error, children }: { label: string; id: string; error?: string; children: ReactNode }) {
  return (
    <div className="printer-field">
      <label className="field-label" htmlFor={id}>
        {label}
      </label>
      {children}
      {error ? (
        <p className="form-error" id={`${id}-error`}>
          {t(error)}
        </p>
      ) : null}
    </div>
  );
}

interface ProgressLineProps {
  readonly icon: AnimatedName;
  readonly text: string;
  readonly value: Progress;
  readonly onCancel: () => void;
}

function ProgressLine({ icon, text, value, onCancel }: ProgressLineProps) {
  const shown = percent(value);
  return (
    <div className="printer-progress" role="status">
      <AnimatedIcon name={icon} />
      <span>{text}</span>
      <progress max={100} value={shown} aria-label={text} />
      <span>{shown}%</span>
      <button type="button" className="btn btn-small" onClick={onCancel}>
        {t("Huỷ")}
      </button>
    </div>
  );
}

/** Step 2: who orders, what is ordered, and the print files. */
export function OrderForm(props: OrderFormProps) {
  const { me, onMe, draft, onDraft, problems, showProblems, storage, uploaded, upload, exporting } = props;
  const base = useId();
  const [consent, setConsent] = useState(false);
  const [chosen, setChosen] = useState<readonly File[]>([]);
  const busy = upload !== null || exporting !== null;
  const problem = (key: string) => (showProblems ? problems[key] : undefined);
  const invalid = (key: string) =>
    problem(key) ? { "aria-invalid": true as const, "aria-describedby": `${base}-${key}-error` } : {};
  const setMe = (part: Partial<PhotographerProfile>) => onMe({ ...me, ...part });
  const setDraft = (part: Partial<OrderDraft>) => onDraft({ ...draft, ...part });
  const id = (key: string) => `${base}-${key}`;
  const chosenBytes = chosen.reduce((sum, file) => sum + file.size, 0);

  return (
    <section className="card printer-order" aria-labelledby={id("title")}>
      <h2 id={id("title")}>{t("Thông tin của bạn")}</h2>
      <p className="muted">{t("Lưu trên máy này để điền sẵn lần sau, không gửi lên Quilmora.")}</p>
      <Field label={t("Họ tên")} id={id("name")} error={problem("name")}>
        <input
          id={id("name")}
          className="input"
          value={me.name}
          onChange={(e) => setMe({ name: e.target.value })}
          {...invalid("name")}
        />
      </Field>
      <Field label={t("Studio (nếu có)")} id={id("studio")}>
        <input
          id={id("studio")}
          className="input"
          value={me.studio}
          onChange={(e) => setMe({ studio: e.target.value })}
        />
      </Field>
      <Field label={t("Điện thoại")} id={id("phone")} error={problem("phone")}>
        <input
          id={id("phone")}
          className="input"
          type="tel"
          value={me.phone}
          onChange={(e) => setMe({ phone: e.target.value })}
          {...invalid("phone")}
        />
      </Field>
      <Field label={t("Zalo (nếu khác số điện thoại)")} id={id("zalo")}>
        <input
          id={id("zalo")}
          className="input"
          type="tel"
          value={me.zalo}
          onChange={(e) => setMe({ zalo: e.target.value })}
        />
      </Field>
      <Field label={t("Email để nhà in trả lời")} id={id("email")} error={problem("email")}>
        <input
          id={id("email")}
          className="input"
          type="email"
          value={me.email}
          onChange={(e) => setMe({ email: e.target.value })}
          {...invalid("email")}
        />
      </Field>

      <h2>{t("Đặt in")}</h2>
      <Field label={t("Số cuốn")} id={id("copies")} error={problem("copies")}>
        <input
          id={id("copies")}
          className="input"
          type="number"
          min={1}
          max={COPIES_MAX}
          step={1}
          value={Number.isFinite(draft.copies) && draft.copies > 0 ? draft.copies : ""}
          onChange={(e) => {
            const typed = Number(e.target.value);
            setDraft({ copies: e.target.value.trim() === "" || !Number.isFinite(typed) ? 0 : Math.floor(typed) });
          }}
          {...invalid("copies")}
        />
      </Field>
      <Field label={t("Cần nhận trước ngày")} id={id("needBy")}>
        <input
          id={id("needBy")}
          className="input"
          type="date"
          value={draft.needBy}
          onChange={(e) => setDraft({ needBy: e.target.value })}
        />
      </Field>
      <Field label={t("Bìa")} id={id("cover")}>
        <input
          id={id("cover")}
          className="input"
          placeholder={t("Ví dụ: bìa da, in ảnh bìa")}
          value={draft.cover}
          onChange={(e) => setDraft({ cover: e.target.value })}
        />
      </Field>
      <Field label={t("Giấy")} id={id("paper")}>
        <input
          id={id("paper")}
          className="input"
          placeholder={t("Ví dụ: giấy lụa, giấy mờ")}
          value={draft.paper}
          onChange={(e) => setDraft({ paper: e.target.value })}
        />
      </Field>
      <Field label={t("File gửi in")} id={id("fileInfo")}>
        <input
          id={id("fileInfo")}
          className="input"
          value={draft.fileInfo}
          onChange={(e) => setDraft({ fileInfo: e.target.value })}
        />
      </Field>
      <fieldset className="printer-delivery">
        <legend className="field-label">{t("Cách nhận hàng")}</legend>
        <label className="check">
          <input
            type="radio"
            name={id("delivery")}
            checked={draft.delivery === "pickup"}
            onChange={() => setDraft({ delivery: "pickup" })}
          />
          {t("Tới xưởng nhận")}
        </label>
        <label className="check">
          <input
            type="radio"
            name={id("delivery")}
            checked={draft.delivery === "ship"}
            onChange={() => setDraft({ delivery: "ship" })}
          />
          {t("Giao tới tôi")}
        </label>
      </fieldset>
      {draft.delivery === "ship" ? (
        <Field label={t("Địa chỉ nhận hàng")} id={id("address")} error={problem("address")}>
          <input
            id={id("address")}
            className="input"
            value={me.address}
            onChange={(e) => setMe({ address: e.target.value })}
            {...invalid("address")}
          />
        </Field>
      ) : null}
      <Field label={t("Ghi chú cho nhà in")} id={id("note")}>
        <textarea
          id={id("note")}
          className="input printer-note"
          maxLength={NOTE_MAX}
          placeholder={t("Ví dụ: cần in thử 1 trang trước, ép bìa có tên cô dâu chú rể…")}
          value={draft.note}
          onChange={(e) => setDraft({ note: e.target.value })}
        />
      </Field>

      <h2>{t("File in")}</h2>
      {storage?.enabled ? (
        <div className="printer-files">
          <p className="muted">
            {t(
              "Quilmora xuất bản in ngay tại đây rồi đính kèm vào thư. File lưu tạm {n} ngày để nhà in tải về rồi tự xoá; file đi thẳng tới kho lưu trữ, không qua máy chủ Quilmora.",
              { n: storage.keepDays },
            )}
          </p>
          <label className="check">
            <input type="checkbox" checked={consent} onChange={(e) => setConsent(e.target.checked)} />
            {t("Tôi đồng ý lưu tạm file in {n} ngày để gửi cho nhà in.", { n: storage.keepDays })}
          </label>
          <div className="printer-file-actions">
            <button
              type="button"
              className="btn btn-primary"
              disabled={!consent || busy}
              onClick={props.onExportAndAttach}
            >
              {t("Xuất bản in rồi đính kèm")}
            </button>
            <FilePickButton label={t("Chọn file đã có trên máy")} disabled={!consent || busy} onFiles={setChosen} />
          </div>
          <p className="muted">
            {t('Sẽ xuất: {spec}. Muốn khác thì đổi ở mục "Đem đi in".', { spec: props.exportLabel })}
          </p>
          {chosen.length > 0 ? (
            <p className="printer-chosen">
              {t("{n} file, {size}", { n: chosen.length, size: byteSizeText(chosenBytes) })}{" "}
              <button
                type="button"
                className="btn btn-small"
                disabled={busy}
                onClick={() => {
                  props.onUpload(chosen);
                  setChosen([]);
                }}
              >
                {t("Tải lên")}
              </button>
            </p>
          ) : null}
          {exporting ? (
            <ProgressLine
              icon="export"
              text={t("Đang xuất bản in: {done} / {total} tấm", {
                done: Math.floor(exporting.done),
                total: exporting.total,
              })}
              value={exporting}
              onCancel={props.onCancelUpload}
            />
          ) : null}
          {upload ? (
            <ProgressLine
              icon="send"
              text={t("Đang tải lên {done} / {total}", {
                done: byteSizeText(upload.done),
                total: byteSizeText(upload.total),
              })}
              value={upload}
              onCancel={props.onCancelUpload}
            />
          ) : null}
          {props.uploadError ? <ErrorNote error={props.uploadError} /> : null}
          {uploaded.length > 0 ? (
            <ul className="printer-uploaded">
              {uploaded.map((link) => (
                <li key={link.url}>
                  <span>{link.name}</span>
                  <button type="button" className="btn btn-small" onClick={() => props.onRemoveUploaded(link.url)}>
                    {t("Bỏ")}
                  </button>
                </li>
              ))}
            </ul>
          ) : null}
        </div>
      ) : storage ? (
        <div className="printer-files">
          <p className="muted">
            {t(
              'Kho lưu tạm đang tắt nên Quilmora chưa đính kèm file hộ được. Xuất bản in ở mục "Đem đi in", tải lên Google Drive (mở quyền "Bất kỳ ai có đường liên kết"), rồi dán link vào ô dưới.',
            )}
          </p>
          <button type="button" className="btn" onClick={props.onGoExport}>
            {t("Mở mục Đem đi in")}
          </button>
        </div>
      ) : null}
      <Field
        label={storage?.enabled ? t("Hoặc dán link Google Drive, Varsheen, WeTransfer") : t("Link tải file in")}
        id={id("pasted")}
      >
        <textarea
          id={id("pasted")}
          className="input printer-pasted"
          placeholder="https://drive.google.com/…"
          value={draft.pasted}
          onChange={(e) => setDraft({ pasted: e.target.value })}
        />
      </Field>
    </section>
  );
}
