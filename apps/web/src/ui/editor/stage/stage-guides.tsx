import type { Album, Spread } from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";
import { formatCm, type StageScale } from "./stage-geometry";
import type { TopLabelText } from "./stage-top-labels";

export interface StageGuidesProps {
  readonly album: Album;
  readonly scale: StageScale;
  /**
   * "outer": the bleed zone, the height to the trim's left and the legend below it (the widths above it are
   * `sizeLabels`, placed with the stage's other labels there); "inner": the binding mark, trim line and safe margins
   * over the elements; "binding": the binding mark alone, while the guides are hidden.
   */
  readonly part: "outer" | "inner" | "binding";
  /** A further legend entry: the cover's fold line. */
  readonly foldNote?: string | null;
}

/**
 * The widths above the trim, in px of it: the trim's for a single pane of a flat-bound album or of the cover, else the
 * page width over each half. Over the cover they stand above the names of its parts.
 */
export function sizeLabels(album: Album, spread: Spread, scale: StageScale, cover: boolean): TopLabelText[] {
  const width = scale.spreadWidth;
  const minRow = cover ? 1 : 0;
  if (spread.panes.length === 1 && (album.spec.binding === "flat" || cover))
    return [{ key: "trim", text: formatCm(scale.trimWidthMm), from: 0, to: width, minRow, kind: "size" }];
  const page = formatCm(album.spec.pageWidthMm);
  return [
    { key: "left", text: page, from: 0, to: width / 2, minRow, kind: "size" },
    { key: "right", text: page, from: width / 2, to: width, minRow, kind: "size" },
  ];
}

/**
 * Print guides, transparent to the pointer and hidden from screen readers except the legend. Over the cover only the
 * outer part is drawn: the cover's own guides take the place of the trim line and safe margins.
 */
export function StageGuides({ album, scale, part, foldNote }: StageGuidesProps) {
  const { spec } = album;
  const flat = spec.binding === "flat";
  if (part === "outer") {
    return (
      <>
        <div className="stage-bleed" style={{ borderWidth: scale.bleedPx }} aria-hidden="true" />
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
