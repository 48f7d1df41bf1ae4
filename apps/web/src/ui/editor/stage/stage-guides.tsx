import type { Album, Spread } from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";
import { formatCm, type StageScale } from "./stage-geometry";

export interface StageGuidesProps {
  readonly album: Album;
  readonly spread: Spread;
  readonly scale: StageScale;
  /**
   * "outer": the bleed zone, dimensions and legend around the trim; "inner": the binding mark, trim line and
   * safe margins over the elements; "binding": the binding mark alone, while the guides are hidden.
   */
  readonly part: "outer" | "inner" | "binding";
  /** The spread is the cover sheet, measured as one piece. */
  readonly cover?: boolean;
  /** A further legend entry: the cover's fold line. */
  readonly foldNote?: string | null;
}

/**
 * Print guides, transparent to the pointer and hidden from screen readers except the legend. Over the cover only the
 * outer part is drawn: the cover's own guides take the place of the trim line and safe margins.
 */
export function StageGuides({ album, spread, scale, part, cover = false, foldNote }: StageGuidesProps) {
  const { spec } = album;
  const flat = spec.binding === "flat";
  if (part === "outer") {
    const single = spread.panes.length === 1 && (flat || cover);
    return (
      <>
        <div className="stage-bleed" style={{ borderWidth: scale.bleedPx }} aria-hidden="true" />
        <div
          className={cover ? "stage-dims top on-cover" : "stage-dims top"}
          style={{ left: scale.bleedPx, width: scale.spreadWidth }}
          aria-hidden="true"
        >
          {single ? (
            <span>{formatCm(scale.trimWidthMm)}</span>
          ) : (
            <>
              <span>{formatCm(spec.pageWidthMm)}</span>
              <span>{formatCm(spec.pageWidthMm)}</span>
            </>
          )}
        </div>
        <div className="stage-dims left" style={{ top: scale.bleedPx, height: scale.spreadHeight }} aria-hidden="true">
          <span>{formatCm(scale.trimHeightMm)}</span>
        </div>
        <ul className="stage-legend">
          <li className="legend-bleed">{t("Vùng xén {n} mm", { n: fmtNumber(spec.bleedMm) })}</li>
          <li className="legend-trim">{t("Đường cắt")}</li>
          <li className="legend-safe">{t("Lề an toàn {n} mm", { n: fmtNumber(spec.safeMm) })}</li>
          {foldNote ? <li className="legend-fold">{foldNote}</li> : null}
        </ul>
      </>
    );
  }
  const binding = flat ? <div className="stage-fold-shade" /> : <div className="stage-fold-gap" />;
  if (part === "binding")
    return (
      <div className="stage-overlay" aria-hidden="true">
        {binding}
      </div>
    );
  const insetY = (spec.safeMm / scale.trimHeightMm) * 100;
  const insetX = (spec.safeMm / scale.trimWidthMm) * 100;
  return (
    <div className="stage-overlay" aria-hidden="true">
      {binding}
      <div className="stage-trim-line" />
      <div
        className="stage-safe"
        style={{ left: `${insetX}%`, right: `${insetX}%`, top: `${insetY}%`, bottom: `${insetY}%` }}
      />
      {flat ? <div className="stage-safe-band" style={{ left: `${50 - insetX}%`, width: `${2 * insetX}%` }} /> : null}
    </div>
  );
}
