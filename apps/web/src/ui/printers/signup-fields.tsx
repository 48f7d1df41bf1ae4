import {
  PRINT_FILE_FORMATS,
  PRINT_PRODUCTS,
  PRINTER_PHOTO_RULES,
  PROVINCES,
  parseLatLng,
  type PrinterApplication,
  type PrinterPhotoKind,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useState, type ReactNode } from "react";
import { LocateIcon, LocationIcon } from "../kit/icons";
import { FilePickButton } from "./file-pick-button";

/** A photo picked on the page: shown from a local object address until it is removed. */
export interface PickedPhoto {
  readonly id: string;
  readonly kind: PrinterPhotoKind;
  readonly file: File;
  readonly url: string;
}

export type SetField = <K extends keyof PrinterApplication>(field: K, value: PrinterApplication[K]) => void;

export interface SignupFieldsProps {
  readonly a: PrinterApplication;
  readonly set: SetField;
  readonly errors: Readonly<Record<string, string>>;
  readonly photos: readonly PickedPhoto[];
  readonly onAddPhotos: (kind: PrinterPhotoKind, files: readonly File[]) => void;
  readonly onRemovePhoto: (id: string) => void;
  readonly onLocate: () => void;
  readonly locating: boolean;
}

/** The stand-in map page of the site: a marker on the pinned point, drawn without tiles from elsewhere. */
export const MAP_EMBED_PATH = "/ban-do/nhung";

/** The embedded map around a point, in the export-and-embed page's own query keys. */
export function mapEmbedUrl(lat: number, lng: number): string {
  const bbox = [lng - 0.004, lat - 0.003, lng + 0.004, lat + 0.003].map((value) => value.toFixed(6)).join(",");
  const query = new URLSearchParams({ bbox, layer: "mapnik", marker: `${lat},${lng}` });
  return `${MAP_EMBED_PATH}?${query.toString()}`;
}

/** An empty or non-numeric text reads as null. */
export function numberOrNull(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

const ACCEPTED_PHOTOS = "image/jpeg,image/png,image/webp";

function FieldError({ id, message }: { id: string; message: string | undefined }) {
  return message ? (
    <p className="form-error" id={id} data-field-error="">
      {t(message)}
    </p>
  ) : null;
}

/** The form's field groups; every check message sits under its field. */
export function SignupFields({
  a,
  set,
  errors,
  photos,
  onAddPhotos,
  onRemovePhoto,
  onLocate,
  locating,
}: SignupFieldsProps) {
  const base = useId();
  const [pastedPoint, setPastedPoint] = useState("");
  const id = (key: string) => `${base}-${key}`;
  const invalid = (key: string) =>
    errors[key] ? { "aria-invalid": true as const, "aria-describedby": `${id(key)}-error` } : {};

  const text = (key: TextKey, label: string, options: TextOptions = {}): ReactNode => (
    <div className="printer-field">
      <label className="field-label" htmlFor={id(key)}>
        {label}
        {options.required ? " *" : null}
      </label>
      {options.multiline ? (
        <textarea
          id={id(key)}
          name={key}
          className="input"
          placeholder={options.placeholder}
          maxLength={options.maxLength}
          value={a[key]}
          onChange={(event) => set(key, event.target.value)}
          {...invalid(key)}
        />
      ) : (
        <input
          id={id(key)}
          name={key}
          className="input"
          type={options.type ?? "text"}
          placeholder={options.placeholder}
          value={a[key]}
          onChange={(event) => set(key, event.target.value)}
          {...invalid(key)}
        />
      )}
      <FieldError id={`${id(key)}-error`} message={errors[key]} />
    </div>
  );

  const number = (key: NumberKey, label: string, required = false): ReactNode => (
    <div className="printer-field">
      <label className="field-label" htmlFor={id(key)}>
        {label}
        {required ? " *" : null}
      </label>
      <NumberInput id={id(key)} name={key} value={a[key]} onChange={(value) => set(key, value)} {...invalid(key)} />
      <FieldError id={`${id(key)}-error`} message={errors[key]} />
    </div>
  );

  const check = (key: FlagKey, label: string): ReactNode => (
    <label className="check">
      <input type="checkbox" name={key} checked={a[key]} onChange={(event) => set(key, event.target.checked)} />
      {label}
    </label>
  );

  const toggle = <T extends string>(list: readonly T[], value: T, on: boolean): T[] =>
    on ? [...list.filter((item) => item !== value), value] : list.filter((item) => item !== value);

  const readPastedPoint = () => {
    const point = parseLatLng(pastedPoint);
    if (!point) return;
    set("lat", point.lat);
    set("lng", point.lng);
  };

  return (
    <>
      <fieldset className="signup-group">
        <legend>{t("Doanh nghiệp")}</legend>
        {text("brandName", t("Tên thương hiệu"), { required: true })}
        {text("legalName", t("Tên theo giấy phép kinh doanh"), { required: true })}
        {text("taxCode", t("Mã số thuế"), { required: true, placeholder: t("10 chữ số") })}
        {number("foundedYear", t("Năm bắt đầu hoạt động"))}
      </fieldset>

      <fieldset className="signup-group">
        <legend>{t("Địa chỉ xưởng")}</legend>
        <div className="printer-field">
          <label className="field-label" htmlFor={id("province")}>
            {t("Tỉnh, thành")} *
          </label>
          <select
            id={id("province")}
            name="province"
            className="input"
            value={a.province}
            onChange={(event) => set("province", event.target.value)}
            {...invalid("province")}
          >
            <option value="">{t("Chọn tỉnh, thành")}</option>
            {PROVINCES.map((row) => (
              <option key={row.code} value={row.code}>
                {row.name}
              </option>
            ))}
          </select>
          <FieldError id={`${id("province")}-error`} message={errors.province} />
        </div>
        {text("hours", t("Giờ mở cửa"), { required: true, placeholder: t("Ví dụ: 8:00–18:00, nghỉ Chủ nhật") })}
        {text("address", t("Số nhà, đường, phường hoặc xã"), { required: true })}
        <div className="printer-field signup-position" data-field="lat">
          <p className="field-label">
            {t("Vị trí trên bản đồ")} *{" "}
            <span className="muted">{t("để photographer ở gần tìm thấy xưởng của bạn.")}</span>
          </p>
          <button type="button" className="btn btn-small" disabled={locating} onClick={onLocate}>
            <LocateIcon aria-hidden="true" size={16} className="ic" />
            {locating ? t("Đang lấy vị trí…") : t("Lấy vị trí hiện tại (khi đang ở xưởng)")}
          </button>
          <label className="field-label" htmlFor={id("latlng")}>
            {t("Hoặc dán toạ độ từ Google Maps")}
          </label>
          <input
            id={id("latlng")}
            className="input"
            placeholder="10.7745, 106.6635"
            value={pastedPoint}
            onChange={(event) => setPastedPoint(event.target.value)}
            onBlur={readPastedPoint}
            {...invalid("lat")}
          />
          <p className="hint">{t("Trên Google Maps: bấm chuột phải vào xưởng, bấm dòng toạ độ đầu tiên để chép.")}</p>
          <FieldError id={`${id("lat")}-error`} message={errors.lat} />
          {a.lat !== null && a.lng !== null ? (
            <iframe
              className="signup-map"
              title={t("Bản đồ vị trí xưởng")}
              src={mapEmbedUrl(a.lat, a.lng)}
              loading="lazy"
              referrerPolicy="no-referrer"
            />
          ) : (
            <div className="signup-map signup-map-empty">
              <LocationIcon aria-hidden="true" size={28} className="ic" />
            </div>
          )}
        </div>
      </fieldset>

      <fieldset className="signup-group">
        <legend>{t("Liên hệ")}</legend>
        {text("contactName", t("Người liên hệ"), { required: true })}
        {text("contactRole", t("Chức vụ"))}
        {text("phone", "Hotline", { required: true, type: "tel" })}
        {text("zalo", "Zalo", { type: "tel" })}
        {text("email", t("Email nhận đơn"), { required: true, type: "email" })}
        {text("website", "Website", { placeholder: "https://", type: "url" })}
        {text("facebook", "Fanpage", { placeholder: "https://facebook.com/…", type: "url" })}
        <p className="hint">
          {t("Chúng tôi gửi một link xác nhận tới email nhận đơn. Photographer gửi đơn tới đúng email này.")}
        </p>
      </fieldset>

      <fieldset className="signup-group">
        <legend>{t("Ảnh xưởng và sản phẩm")}</legend>
        <p className="muted">
          {t("Ảnh thật giúp photographer tin tưởng. Ảnh được thu nhỏ trên máy bạn trước khi gửi.")}
        </p>
        {PRINTER_PHOTO_RULES.map((rule) => {
          const own = photos.filter((photo) => photo.kind === rule.kind);
          const key = `photo-${rule.kind}`;
          return (
            <div key={rule.kind} className="signup-photos" data-field={key} data-photo-kind={rule.kind}>
              <p className="field-label">
                {t(rule.label)}
                {rule.min > 0 ? " *" : null}{" "}
                <span className="muted">
                  {rule.min > 0
                    ? t("(ít nhất {min}, tối đa {max})", { min: rule.min, max: rule.max })
                    : t("(tối đa {max})", { max: rule.max })}
                </span>
              </p>
              <div className="signup-thumbs">
                {own.map((photo) => (
                  <figure key={photo.id} className="signup-thumb">
                    <img src={photo.url} alt="" />
                    <button
                      type="button"
                      className="btn btn-small"
                      aria-label={t("Bỏ ảnh {name}", { name: photo.file.name })}
                      onClick={() => onRemovePhoto(photo.id)}
                    >
                      ×
                    </button>
                  </figure>
                ))}
              </div>
              <FilePickButton
                label={t("Thêm ảnh")}
                className="btn btn-small"
                accept={ACCEPTED_PHOTOS}
                disabled={own.length >= rule.max}
                inputLabel={`${t("Thêm ảnh")}: ${t(rule.label)}`}
                onFiles={(files) => onAddPhotos(rule.kind, files)}
              />
              <FieldError id={`${id(key)}-error`} message={errors[key]} />
            </div>
          );
        })}
      </fieldset>

      <fieldset className="signup-group">
        <legend>{t("Sản phẩm, dịch vụ")}</legend>
        <div role="group" aria-label={t("Loại sản phẩm")} data-field="products">
          {PRINT_PRODUCTS.map((product) => (
            <label key={product.id} className="check">
              <input
                type="checkbox"
                checked={a.products.includes(product.id)}
                onChange={(event) => set("products", toggle(a.products, product.id, event.target.checked))}
              />
              {t(product.label)}
            </label>
          ))}
          <FieldError id={`${id("products")}-error`} message={errors.products} />
        </div>
        {text("sizes", t("Khổ in nhận làm"), {
          required: true,
          placeholder: t("Ví dụ: 20×20, 25×25, 30×30, 30×40 cm"),
        })}
        {text("papers", t("Loại giấy"), { placeholder: t("Ví dụ: lụa, mờ, bóng, fine art") })}
        {text("covers", t("Loại bìa"), { placeholder: t("Ví dụ: da, vải, gỗ, mica, in ảnh") })}
        {number("minPages", t("Số trang tối thiểu"))}
        {number("maxPages", t("Số trang tối đa"))}
        {check("singleCopy", t("Nhận in 1 cuốn"))}
      </fieldset>

      <fieldset className="signup-group">
        <legend>{t("Quy cách file nhận")}</legend>
        <div role="group" aria-label={t("Định dạng file")} data-field="fileFormats">
          {PRINT_FILE_FORMATS.map((format) => (
            <label key={format} className="check">
              <input
                type="checkbox"
                checked={a.fileFormats.includes(format)}
                onChange={(event) => set("fileFormats", toggle(a.fileFormats, format, event.target.checked))}
              />
              {format.toUpperCase()}
            </label>
          ))}
          <FieldError id={`${id("fileFormats")}-error`} message={errors.fileFormats} />
        </div>
        {number("dpi", t("Độ phân giải (DPI)"))}
        {number("bleedMm", t("Khoảng xén mỗi cạnh (mm)"))}
        {text("colorSpace", t("Hệ màu"), { placeholder: t("sRGB, Adobe RGB hoặc CMYK") })}
        {text("fileDelivery", t("Nhận file qua"), { placeholder: "Email, Google Drive, Zalo…" })}
      </fieldset>

      <fieldset className="signup-group">
        <legend>{t("Thời gian, giao nhận, giá")}</legend>
        {number("turnaroundDays", t("Số ngày làm thông thường"), true)}
        {text("payment", t("Cách thanh toán"), {
          required: true,
          placeholder: t("Ví dụ: chuyển khoản, tiền mặt khi nhận"),
        })}
        {check("rush", t("Nhận làm gấp"))}
        {check("shipsNationwide", t("Giao toàn quốc"))}
        {text("priceNote", t("Giá tham khảo (không bắt buộc)"), {
          multiline: true,
          maxLength: 1000,
          placeholder: t("Ví dụ: album 30×30 lay-flat 20 trang từ 1.200.000 đ, hoặc link bảng giá"),
        })}
      </fieldset>

      <fieldset className="signup-group" data-field="agree">
        <legend>{t("Cam kết")}</legend>
        {check("agreeTruthful", t("Thông tin trên là đúng sự thật."))}
        {check("agreePublic", t("Đồng ý hiển thị thông tin và ảnh xưởng công khai trên Quilmora."))}
        {check("agreeContact", t("Đồng ý nhận email đặt in do photographer gửi qua Quilmora."))}
        <FieldError id={`${id("agree")}-error`} message={errors.agree} />
      </fieldset>
    </>
  );
}

type KeysOf<T> = {
  [K in keyof PrinterApplication]: PrinterApplication[K] extends T ? K : never;
}[keyof PrinterApplication];
type TextKey = KeysOf<string>;
type NumberKey = KeysOf<number | null>;
type FlagKey = KeysOf<boolean>;

interface TextOptions {
  readonly required?: boolean;
  readonly placeholder?: string;
  readonly type?: "text" | "tel" | "email" | "url";
  readonly multiline?: boolean;
  readonly maxLength?: number;
}

/** A number field that keeps what is typed while it is being typed, and hands on the number or null. */
function NumberInput({ value, onChange, ...rest }: NumberInputProps) {
  const [typed, setTyped] = useState(value === null ? "" : String(value));
  const shown = numberOrNull(typed) === value ? typed : value === null ? "" : String(value);
  return (
    <input
      {...rest}
      className="input"
      type="number"
      inputMode="numeric"
      value={shown}
      onChange={(event) => {
        setTyped(event.target.value);
        onChange(numberOrNull(event.target.value));
      }}
    />
  );
}

interface NumberInputProps {
  readonly id: string;
  readonly name: string;
  readonly value: number | null;
  readonly onChange: (value: number | null) => void;
  readonly "aria-invalid"?: true;
  readonly "aria-describedby"?: string;
}
