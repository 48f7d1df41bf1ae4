import { savePrintPreset } from "@quilmora/application";
import { PRINT_PRODUCTS, presetFromPrinter, type Printer } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useState } from "react";
import { useServices } from "../app-context";

const SHOWN_PHOTOS = 4;

const withoutScheme = (url: string) => url.replace(/^https?:\/\//i, "");
const isWebLink = (url: string) => /^https?:\/\/\S+$/i.test(url);

/** The products' labels, then the sizes taken. */
function productLine(printer: Printer): string {
  const labels = printer.products.flatMap((id) => {
    const row = PRINT_PRODUCTS.find((product) => product.id === id);
    return row ? [t(row.label)] : [];
  });
  const line = labels.join(", ");
  if (!printer.sizes) return line;
  return `${line}${line ? ". " : ""}${t("Khổ")}: ${printer.sizes}`;
}

export interface PrinterCardProps {
  readonly printer: Printer;
  readonly favorite: boolean;
  readonly onFavorite: (on: boolean) => void;
}

/** What the photographer knows of the chosen lab, with its favourite switch and its file spec as a preset. */
export function PrinterCard({ printer, favorite, onFavorite }: PrinterCardProps) {
  const { printPresets, id } = useServices();
  const [presetSaved, setPresetSaved] = useState(false);
  const photos = printer.photos.filter((photo) => photo.kind !== "logo").slice(0, SHOWN_PHOTOS);
  const products = productLine(printer);

  const savePreset = () => {
    const result = savePrintPreset(printPresets, presetFromPrinter(printer, id));
    if (result.ok) setPresetSaved(true);
  };

  return (
    <article className="card printer-card" aria-label={printer.name} data-printer-card={printer.id}>
      <header className="printer-card-head">
        <h2>{printer.name}</h2>
        <span className={`chip ${printer.status === "verified" ? "printer-chip-ok" : "printer-chip-warn"}`}>
          {printer.status === "verified" ? t("Đã duyệt") : t("Chưa xác nhận")}
        </span>
        <button
          type="button"
          className={`btn btn-small ${favorite ? "btn-primary" : ""}`}
          aria-pressed={favorite}
          title={favorite ? t("Bỏ khỏi nhà in quen") : t('Lần sau mở "Gửi nhà in" sẽ chọn sẵn nhà in này')}
          onClick={() => onFavorite(!favorite)}
        >
          {favorite ? t("Nhà in quen") : t("Lưu làm nhà in quen")}
        </button>
      </header>
      {photos.length > 0 ? (
        <div className="printer-card-photos">
          {photos.map((photo) => (
            <img key={photo.url} src={photo.url} alt={t("Ảnh xưởng {name}", { name: printer.name })} loading="lazy" />
          ))}
        </div>
      ) : null}
      <dl className="printer-facts">
        {printer.address ? (
          <>
            <dt>{t("Địa chỉ")}</dt>
            <dd>{printer.address}</dd>
          </>
        ) : null}
        {printer.phone ? (
          <>
            <dt>{t("Điện thoại")}</dt>
            <dd>
              <a href={`tel:${printer.phone.replace(/[^\d+]/g, "")}`}>{printer.phone}</a>
              {printer.zalo && printer.zalo !== printer.phone ? `, Zalo ${printer.zalo}` : null}
            </dd>
          </>
        ) : null}
        {printer.email ? (
          <>
            <dt>Email</dt>
            <dd>{printer.email}</dd>
          </>
        ) : null}
        {printer.website ? (
          <>
            <dt>Website</dt>
            <dd>
              {isWebLink(printer.website) ? (
                <a href={printer.website} target="_blank" rel="noopener noreferrer">
                  {withoutScheme(printer.website)}
                </a>
              ) : (
                printer.website
              )}
            </dd>
          </>
        ) : null}
        {printer.hours ? (
          <>
            <dt>{t("Giờ mở cửa")}</dt>
            <dd>{printer.hours}</dd>
          </>
        ) : null}
      </dl>
      {products ? <p>{products}</p> : null}
      {printer.fileSpec ? (
        <p>
          {t("Quy cách file:")} {printer.fileSpec}
        </p>
      ) : null}
      <button type="button" className="btn btn-small" disabled={presetSaved} onClick={savePreset}>
        {t("Lưu quy cách của nhà in này")}
      </button>
      {presetSaved ? (
        <p className="muted" role="status">
          {t('Đã lưu. Chọn ở "Đem đi in", mục Quy cách xưởng in.')}
        </p>
      ) : null}
      {printer.status === "unverified" ? (
        <p className="muted printer-unverified">
          {t("Thông tin lấy từ trang công khai của xưởng, chưa xác nhận với Quilmora. Nên gọi hỏi trước khi gửi file.")}
        </p>
      ) : null}
    </article>
  );
}
