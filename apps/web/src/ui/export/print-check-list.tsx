import {
  groupPrintCheck,
  PRINT_CHECK_CATEGORIES,
  type PrintCheckCategory,
  type PrintCheckGrade,
  type PrintCheckPlace,
  type PrintCheckReport,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { itemText, placeLabel } from "./print-check-text";
import "./print-panels.css";

/** A place the user can be taken to: a spread or the cover. */
export type CheckPlace = NonNullable<PrintCheckPlace>;

export interface PrintCheckListProps {
  /** Null until the first report is made. */
  readonly report: PrintCheckReport | null;
  /** The originals are still being examined. */
  readonly checking: boolean;
  /** The control that takes the user to a place; the whole book has none. */
  readonly action?: (place: CheckPlace) => ReactNode;
  /** Places listed at most; all when absent. */
  readonly limit?: number;
}

const CATEGORY_TEXT: Readonly<Record<PrintCheckCategory, { readonly clear: string; readonly found: string }>> = {
  originals: { clear: "Đủ file ảnh gốc", found: "Ảnh gốc" },
  resolution: { clear: "Ảnh đủ nét ở cỡ in", found: "Độ nét khi in" },
  empty: { clear: "Không còn ô ảnh trống", found: "Ô ảnh trống" },
  safety: { clear: "Chữ nằm trong lề an toàn", found: "Lề an toàn và gáy" },
  text: { clear: "Không còn chữ mẫu", found: "Chữ mẫu, chữ chưa điền" },
  color: { clear: "Hệ màu ổn", found: "Hệ màu" },
  other: { clear: "Mã QR và góp ý của khách ổn", found: "Mã QR, góp ý của khách" },
};

const CHECKING_ORIGINALS = "Đang kiểm file ảnh gốc…";

function gradeText(grade: PrintCheckGrade, count: number): string {
  switch (grade) {
    case "ready":
      return t("Sẵn sàng để in");
    case "fix":
      return t("Có lỗi cần sửa trước khi in");
    case "review":
      return t("Nên xem lại {n} điều trước khi in", { n: count });
    default: {
      const unknown: never = grade;
      return unknown;
    }
  }
}

/**
 * The pre-print check: a grade, one line per kind of finding, then the findings by place. It only shows a report;
 * where a place leads is the caller's (the export page links to the editor, the editor moves to the spread).
 */
export function PrintCheckList({ report, checking, action, limit }: PrintCheckListProps) {
  if (!report) {
    return (
      <p className="pcl-grade" role="status">
        {t("Đang kiểm…")}
      </p>
    );
  }
  const { items, grade } = report;
  const groups = groupPrintCheck(items);
  const shown = limit === undefined ? groups : groups.slice(0, limit);
  const more = groups.length - shown.length;
  const waiting = checking && items.length === 0;

  return (
    <div className="pcl">
      <p className={`pcl-grade grade-${waiting ? "checking" : grade}`} role="status">
        {waiting ? t(CHECKING_ORIGINALS) : gradeText(grade, items.length)}
      </p>
      <ul className="pcl-categories">
        {PRINT_CHECK_CATEGORIES.map((category) => {
          const found = items.filter((item) => item.category === category);
          const level = found.some((item) => item.level === "error") ? "error" : found.length > 0 ? "warning" : "ok";
          const text =
            found.length > 0
              ? `${t(CATEGORY_TEXT[category].found)} (${found.length})`
              : category === "originals" && checking
                ? t(CHECKING_ORIGINALS)
                : t(CATEGORY_TEXT[category].clear);
          return (
            <li key={category} className={`pcl-category level-${level}`}>
              {text}
            </li>
          );
        })}
      </ul>
      {shown.length > 0 ? (
        <ul className="pcl-places">
          {shown.map((group) => (
            <li key={placeLabel(group.place)} className={`pcl-place level-${group.level}`}>
              <div className="pcl-place-head">
                <strong>{placeLabel(group.place)}</strong>
                {group.place !== null && action ? action(group.place) : null}
              </div>
              <ul className="pcl-items">
                {group.items.map((item, index) => (
                  <li key={`${item.code}-${index}`} className={`pcl-item level-${item.level}`}>
                    <span>{itemText(item)}</span> <code className="pcl-code">{item.code}</code>
                  </li>
                ))}
              </ul>
            </li>
          ))}
        </ul>
      ) : null}
      {more > 0 ? <p className="pcl-more">{t("Còn {n} mặt khác.", { n: more })}</p> : null}
    </div>
  );
}
