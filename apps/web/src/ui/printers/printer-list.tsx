import {
  PRINT_PRODUCTS,
  PROVINCES,
  provinceByCode,
  type GeoPoint,
  type Printer,
  type RankedPrinter,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { PrinterShopIcon } from "../kit/icons";
import { distanceText } from "./printer-texts";

/** The list's own switches; the province travels apart, since choosing one also drops the position. */
export interface ListFilter {
  /** A product id, or empty for every kind. */
  readonly product: string;
  readonly online: boolean;
  readonly nationwide: boolean;
  readonly withEmail: boolean;
}

export const NO_FILTER: ListFilter = Object.freeze({ product: "", online: false, nationwide: false, withEmail: false });

export type GeoState = "idle" | "asking" | "denied";

export interface PrinterListProps {
  readonly favorites: readonly RankedPrinter[];
  readonly ranked: readonly RankedPrinter[];
  readonly total: number;
  readonly province: string;
  readonly onProvince: (code: string) => void;
  readonly geo: GeoPoint | null;
  readonly geoState: GeoState;
  readonly onLocate: () => void;
  readonly filter: ListFilter;
  readonly onFilter: (filter: ListFilter) => void;
  readonly selected: string | null;
  readonly onSelect: (id: string) => void;
  /** Inside the desktop shell, where no browser asks for the location. */
  readonly desktop: boolean;
}

const productLabel = (id: string): string => {
  const product = PRINT_PRODUCTS.find((row) => row.id === id);
  return product ? t(product.label) : id;
};

/** The storefront photo, else the first one; none for a lab without photos. */
function thumbnailOf(printer: Printer): string | null {
  return (printer.photos.find((photo) => photo.kind === "storefront") ?? printer.photos[0])?.url ?? null;
}

function PrinterRow({ item, favorite, selected, onSelect }: RowProps) {
  const { printer, km } = item;
  const thumb = thumbnailOf(printer);
  const place = printer.address || provinceByCode(printer.province)?.name || "";
  return (
    <li>
      <button
        type="button"
        className="printer-row"
        aria-pressed={selected}
        data-printer={printer.id}
        onClick={() => onSelect(printer.id)}
      >
        {thumb ? (
          <img className="printer-thumb" src={thumb} alt="" loading="lazy" />
        ) : (
          <span className="printer-thumb printer-thumb-empty">
            <PrinterShopIcon aria-hidden="true" size={22} className="ic" />
          </span>
        )}
        <span className="printer-row-text">
          <span className="printer-row-name">
            {printer.name}
            {printer.status === "verified" ? <span className="chip printer-chip-ok">{t("Đã duyệt")}</span> : null}
            {favorite ? <span className="chip">{t("Nhà in quen")}</span> : null}
          </span>
          {place ? <span className="muted printer-row-place">{place}</span> : null}
          <span className="printer-row-tags">
            {printer.products.slice(0, 3).map((id) => (
              <span key={id} className="chip">
                {productLabel(id)}
              </span>
            ))}
            {printer.status === "unverified" ? (
              <span className="chip printer-chip-warn">{t("Chưa xác nhận")}</span>
            ) : null}
            {printer.email === "" ? <span className="chip printer-chip-warn">{t("Chưa có email")}</span> : null}
          </span>
        </span>
        {km === null ? null : <span className="printer-row-km">{distanceText(km)}</span>}
      </button>
    </li>
  );
}

interface RowProps {
  readonly item: RankedPrinter;
  readonly favorite: boolean;
  readonly selected: boolean;
  readonly onSelect: (id: string) => void;
}

/** Step 1: where the photographer is, the filters, and the labs nearest first with the usual ones on top. */
export function PrinterList(props: PrinterListProps) {
  const { favorites, ranked, total, province, onProvince, geo, geoState, onLocate, filter, onFilter, desktop } = props;
  const set = (part: Partial<ListFilter>) => onFilter({ ...filter, ...part });
  const rows = (items: readonly RankedPrinter[], favorite: boolean) => (
    <ul className="printer-rows">
      {items.map((item) => (
        <PrinterRow
          key={item.printer.id}
          item={item}
          favorite={favorite}
          selected={props.selected === item.printer.id}
          onSelect={props.onSelect}
        />
      ))}
    </ul>
  );
  return (
    <section className="card printer-list" aria-labelledby="printer-list-title">
      <h2 id="printer-list-title">{t("Chọn nhà in gần bạn")}</h2>
      <label className="field-label" htmlFor="printer-where">
        {t("Bạn ở đâu?")}
      </label>
      <div className="printer-where">
        <select
          id="printer-where"
          className="input"
          value={geo ? "" : province}
          onChange={(event) => onProvince(event.target.value)}
        >
          <option value="">{geo ? t("Theo vị trí hiện tại") : t("Chọn tỉnh, thành")}</option>
          {PROVINCES.map((row) => (
            <option key={row.code} value={row.code}>
              {row.name}
            </option>
          ))}
        </select>
        <button
          type="button"
          className={`btn ${geo ? "btn-primary" : ""}`}
          aria-pressed={geo !== null}
          disabled={geoState === "asking"}
          onClick={onLocate}
        >
          {geoState === "asking" ? t("Đang lấy vị trí…") : t("Dùng vị trí của tôi")}
        </button>
      </div>
      {geoState === "denied" ? (
        <p className="form-error" role="status">
          {desktop
            ? t("Chưa lấy được vị trí của máy. Bạn chọn tỉnh, thành ở ô trên.")
            : t("Trình duyệt chưa cho lấy vị trí. Bạn chọn tỉnh, thành ở ô trên.")}
        </p>
      ) : null}
      <fieldset className="printer-filters">
        <legend>{t("Lọc nhà in")}</legend>
        <label className="field-label" htmlFor="printer-product">
          {t("Loại sản phẩm")}
        </label>
        <select
          id="printer-product"
          className="input"
          value={filter.product}
          onChange={(event) => set({ product: event.target.value })}
        >
          <option value="">{t("Mọi loại album")}</option>
          {PRINT_PRODUCTS.map((row) => (
            <option key={row.id} value={row.id}>
              {t(row.label)}
            </option>
          ))}
        </select>
        <label className="check">
          <input type="checkbox" checked={filter.online} onChange={(event) => set({ online: event.target.checked })} />
          {t("Nhận file online")}
        </label>
        <label className="check">
          <input
            type="checkbox"
            checked={filter.nationwide}
            onChange={(event) => set({ nationwide: event.target.checked })}
          />
          {t("Giao toàn quốc")}
        </label>
        <label className="check">
          <input
            type="checkbox"
            checked={filter.withEmail}
            onChange={(event) => set({ withEmail: event.target.checked })}
          />
          {t("Có email nhận đơn")}
        </label>
      </fieldset>
      <p className="muted" data-testid="printer-count">
        {t("{n} trên {total} nhà in", { n: favorites.length + ranked.length, total })}
      </p>
      {favorites.length > 0 ? (
        <>
          <h3>{t("Nhà in quen")}</h3>
          {rows(favorites, true)}
          <h3>{t("Nhà in khác")}</h3>
        </>
      ) : null}
      {ranked.length > 0 ? (
        rows(ranked, false)
      ) : (
        <p className="muted">{t("Không có nhà in khớp bộ lọc. Bỏ bớt điều kiện lọc để xem thêm.")}</p>
      )}
    </section>
  );
}
