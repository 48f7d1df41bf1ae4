import type { CoverGeometry } from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";

/** Centimetres with at most one decimal, in the interface's number format. */
export const cmText = (mm: number): string => fmtNumber(Math.round(mm) / 10);

/** What the dashed fold line means, while the cover wraps around its boards; null for a flat cover. */
export function foldNote(geometry: CoverGeometry): string | null {
  return geometry.wrapMm > 0
    ? t("Nét đứt tím: mép gấp, phần ngoài nét gấp vào trong bìa ({n} mm)", { n: fmtNumber(geometry.wrapMm) })
    : null;
}

export interface CoverGuidesProps {
  readonly geometry: CoverGeometry;
  readonly safeMm: number;
  /**
   * The safe-margin boxes; the parts, folds and labels show either way. With the guides the fold note is one of the
   * stage's legend entries, without them it stands alone in the legend's place.
   */
  readonly guides: boolean;
}

const pct = (n: number) => `${n}%`;

/** The cover sheet's parts over the stage, in percent of the sheet and transparent to the pointer. */
export function CoverGuides({ geometry: g, safeMm, guides }: CoverGuidesProps) {
  const insetX = Math.max(0, (safeMm / g.widthMm) * 100);
  const insetY = Math.max(0, (safeMm / g.heightMm) * 100);
  const safeBox = (face: CoverGeometry["back"]) => ({
    left: pct(face.x + insetX),
    top: pct(face.y + insetY),
    width: pct(Math.max(0, face.w - 2 * insetX)),
    height: pct(Math.max(0, face.h - 2 * insetY)),
  });
  const centre = (face: CoverGeometry["back"]) => ({ left: pct(face.x), width: pct(face.w) });
  return (
    <div className="stage-overlay cover-guides" aria-hidden="true">
      <div className="cover-spine" style={{ left: pct(g.x.spineStart), width: pct(g.x.spineEnd - g.x.spineStart) }} />
      {g.wrapMm > 0 ? (
        <div
          className="cover-fold"
          style={{
            left: pct(g.x.foldLeft),
            width: pct(g.x.foldRight - g.x.foldLeft),
            top: pct(g.y.foldTop),
            height: pct(g.y.foldBottom - g.y.foldTop),
          }}
        />
      ) : null}
      {guides ? (
        <>
          <div className="stage-safe" style={safeBox(g.back)} />
          <div className="stage-safe" style={safeBox(g.front)} />
        </>
      ) : null}
      <div className="cover-labels">
        <span style={centre(g.back)}>{`${t("Bìa sau")} · ${cmText(g.pageWidthMm)}`}</span>
        <span style={centre(g.spine)} className="cover-spine-label">{`${t("Gáy")} ${cmText(g.spineMm)}`}</span>
        <span style={centre(g.front)}>{`${t("Bìa trước")} · ${cmText(g.pageWidthMm)}`}</span>
      </div>
      {!guides && foldNote(g) ? <p className="cover-fold-note">{foldNote(g)}</p> : null}
    </div>
  );
}
