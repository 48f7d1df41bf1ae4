import { listPrintPresets, removePrintPreset, savePrintPreset, type PrintPresetError } from "@quilmora/application";
import {
  DEFAULT_NAMING,
  NAMING_TOKENS,
  namingValid,
  presetMismatch,
  setAlbumBleed,
  type Album,
  type PrintPreset,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState } from "react";
import { useServices } from "../app-context";
import { PresetOptions } from "../settings/preset-options";
import { labLeafMm, setCoverLeaf, settingsFromPreset, type AlbumEdit, type PrintSettings } from "./print-settings";
import "./print-panels.css";

export interface PrintPresetPickerProps {
  readonly album: Album;
  readonly onEditAlbum: (edit: AlbumEdit) => void;
  readonly settings: PrintSettings;
  readonly onChange: (settings: PrintSettings) => void;
  /** The preset picked in advance in the settings; applied once, when the list has loaded. */
  readonly initialPresetId: string;
}

const NAME_MAX = 120;
const FORBIDDEN_NAME_CHARACTERS = '\\ / : * ? " < > |';

function errorText(error: PrintPresetError): string {
  switch (error) {
    case "name":
      return t("Đặt tên cho quy cách (ví dụ tên xưởng).");
    case "dpi":
      return t("Độ phân giải phải từ 72 đến 1200 DPI.");
    case "bleed":
      return t("Vùng xén phải từ 0 đến 20 mm.");
    case "naming":
      return t("Tên file có ký tự không dùng được ({chars}).", { chars: FORBIDDEN_NAME_CHARACTERS });
    case "leaf":
      return t("Độ dày tờ phải từ 0,05 đến 5 mm.");
    case "too_many":
      return t("Đã lưu đủ 40 quy cách. Xoá bớt quy cách không dùng.");
    case "builtin":
      return t("Không sửa được quy cách có sẵn.");
    // The page never builds these wrong; a damaged picked preset could still carry one.
    case "id":
    case "printerId":
    case "format":
    case "colorSpace":
    case "marks":
    case "note":
      return t("Quy cách đang chọn có giá trị không lưu được.");
    default: {
      const unknown: never = error;
      return unknown;
    }
  }
}

/** Storage that refuses a write: full, or blocked by the browser's settings (inside the shell, no browser to name). */
function storageErrorText(error: unknown, desktop: boolean): string {
  const name = error instanceof Error || error instanceof DOMException ? error.name : "";
  const message = error instanceof Error || error instanceof DOMException ? error.message : "";
  if (name === "QuotaExceededError" || /quota/i.test(message))
    return desktop
      ? t("Chưa lưu được quy cách: bộ nhớ đã đầy.")
      : t("Chưa lưu được quy cách: bộ nhớ của trình duyệt đã đầy.");
  return desktop
    ? t("Chưa lưu được quy cách: không lưu được dữ liệu trên máy này.")
    : t("Chưa lưu được quy cách: trình duyệt không cho lưu dữ liệu trên máy này.");
}

/**
 * The lab preset ("Quy cách xưởng in"): picking one sets the file kind, resolution, colour space, marks and naming;
 * the page's current settings can be saved as the user's own preset on this machine.
 */
export function PrintPresetPicker({ album, onEditAlbum, settings, onChange, initialPresetId }: PrintPresetPickerProps) {
  const { printPresets: store, id: newId, isDesktop } = useServices();
  const [list, setList] = useState<readonly PrintPreset[]>(() => listPrintPresets(store));
  const [pickedId, setPickedId] = useState(() =>
    list.some((preset) => preset.id === initialPresetId) ? initialPresetId : "",
  );
  // The name to save under; read only when saving.
  const nameField = useRef<HTMLInputElement>(null);
  const [errors, setErrors] = useState<readonly PrintPresetError[]>([]);
  const [storageError, setStorageError] = useState<string | null>(null);
  const initial = useRef(pickedId);
  const ids = useId();

  // The settings' preset reaches the page once; later changes of that setting are not the page's.
  useEffect(() => {
    const preset = list.find((entry) => entry.id === initial.current);
    initial.current = "";
    if (preset) onChange(settingsFromPreset(preset));
  }, [list, onChange]);

  const picked = list.find((preset) => preset.id === pickedId) ?? null;

  const choose = (id: string) => {
    setPickedId(id);
    setErrors([]);
    setStorageError(null);
    const preset = list.find((entry) => entry.id === id);
    if (preset) onChange(settingsFromPreset(preset));
  };

  const save = () => {
    const field = nameField.current;
    if (!field) return;
    const typed = field.value;
    const saved = picked && !picked.builtin ? picked : null;
    const { format, dpi, colorSpace, marks, naming } = settings;
    const preset: PrintPreset = {
      id: saved?.id ?? newId(),
      // The store trims the name.
      name: typed.trim() !== "" || !picked ? typed : picked.name,
      format: format.kind,
      dpi,
      colorSpace,
      marks,
      bleedMm: album.spec.bleedMm,
      naming: naming.trim() === "" ? DEFAULT_NAMING : naming,
      ...(album.cover ? { leafMm: album.cover.leafThicknessMm } : {}),
      ...(picked?.printerId ? { printerId: picked.printerId } : {}),
      ...(picked?.note ? { note: picked.note } : {}),
    };
    setStorageError(null);
    try {
      const result = savePrintPreset(store, preset);
      if (!result.ok) {
        setErrors(result.errors);
        return;
      }
      setList(result.list);
      setPickedId(preset.id);
      field.value = "";
      setErrors([]);
    } catch (error) {
      setErrors([]);
      setStorageError(storageErrorText(error, isDesktop));
    }
  };

  const remove = () => {
    if (!picked || picked.builtin) return;
    setStorageError(null);
    try {
      setList(removePrintPreset(store, picked.id));
      setPickedId("");
      setErrors([]);
    } catch (error) {
      setStorageError(storageErrorText(error, isDesktop));
    }
  };

  const mismatch = picked ? presetMismatch(album.spec, picked) : null;
  const leaf = picked ? labLeafMm(album, picked) : null;
  const pdf = settings.format.kind === "pdf";
  const flat = album.spec.binding === "flat";
  const setMarks = (marks: Partial<PrintSettings["marks"]>) =>
    onChange({ ...settings, marks: { ...settings.marks, ...marks } });

  return (
    <section className="pp-panel" aria-labelledby={`${ids}-label`}>
      <label className="pp-label" id={`${ids}-label`} htmlFor={`${ids}-select`}>
        {t("Quy cách xưởng in")}
      </label>
      <select
        id={`${ids}-select`}
        className="input pp-select"
        value={pickedId}
        onChange={(event) => choose(event.target.value)}
      >
        <option value="">{t("Tự chọn bên dưới")}</option>
        <PresetOptions presets={list} />
      </select>
      {storageError ? (
        <p className="pp-error" role="alert">
          {storageError}
        </p>
      ) : null}
      {picked?.note ? <p className="pp-note">{picked.note}</p> : null}
      {picked && mismatch ? (
        <div className="pp-mismatch" role="status">
          <p>
            {t("Xưởng này cần xén {p} mm mỗi cạnh, album đang để {a} mm.", {
              p: mismatch.bleed.preset,
              a: mismatch.bleed.album,
            })}
          </p>
          <button
            type="button"
            className="btn"
            onClick={() => onEditAlbum((current) => setAlbumBleed(current, picked.bleedMm))}
          >
            {t("Đổi vùng xén thành {n} mm", { n: picked.bleedMm })}
          </button>
        </div>
      ) : null}
      {leaf !== null ? (
        <div className="pp-mismatch" role="status">
          <p>{t("Xưởng này dùng tờ dày {n} mm: gáy bìa sẽ tính lại.", { n: leaf })}</p>
          <button type="button" className="btn" onClick={() => onEditAlbum((current) => setCoverLeaf(current, leaf))}>
            {t("Dùng độ dày tờ của xưởng")}
          </button>
        </div>
      ) : null}

      <div className="pp-marks">
        <label className="pp-check">
          <input
            type="checkbox"
            checked={pdf && settings.marks.crop}
            disabled={!pdf}
            onChange={(event) => setMarks({ crop: event.target.checked })}
          />
          {t("Dấu cắt")}
        </label>
        <label className="pp-check">
          <input
            type="checkbox"
            checked={pdf && flat && settings.marks.fold}
            disabled={!pdf || !flat}
            onChange={(event) => setMarks({ fold: event.target.checked })}
          />
          {t("Dấu gấp ở gáy")}
        </label>
        {pdf ? null : <p className="pp-hint">{t("Dấu cắt, dấu gấp chỉ có ở file PDF.")}</p>}
      </div>

      <details className="pp-more">
        <summary>{t("Tên file, lưu quy cách")}</summary>
        <label className="pp-label" htmlFor={`${ids}-naming`}>
          {t("Mẫu tên file (JPG, TIFF)")}
        </label>
        <input
          id={`${ids}-naming`}
          className="input"
          value={settings.naming}
          maxLength={NAME_MAX}
          placeholder={DEFAULT_NAMING}
          aria-invalid={!namingValid(settings.naming)}
          onChange={(event) => onChange({ ...settings, naming: event.target.value })}
        />
        <p className="pp-hint">{NAMING_TOKENS.map(({ token, label }) => `${token} ${t(label)}`).join(" · ")}</p>
        <label className="pp-label" htmlFor={`${ids}-name`}>
          {t("Lưu cài đặt này thành quy cách xưởng")}
        </label>
        <input
          id={`${ids}-name`}
          className="input"
          ref={nameField}
          maxLength={NAME_MAX}
          placeholder={t("Ví dụ: Xưởng Ánh Dương, album 30×30")}
        />
        <div className="pp-actions">
          <button type="button" className="btn" onClick={save}>
            {picked && !picked.builtin ? t("Lưu lại quy cách") : t("Lưu quy cách")}
          </button>
          {picked && !picked.builtin ? (
            <button type="button" className="btn btn-danger" onClick={remove}>
              {t("Xoá quy cách")}
            </button>
          ) : null}
        </div>
        {errors.map((error) => (
          <p key={error} className="pp-error" role="alert">
            {errorText(error)}
          </p>
        ))}
        <p className="pp-hint">{t("Quy cách lưu cả vùng xén và độ dày tờ của album này. Lưu trên máy này.")}</p>
      </details>
    </section>
  );
}
