import type { CoverGeometry } from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";
import type { TopLabelText } from "../stage/stage-top-labels";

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

/**
 * The names of the cover's parts above the sheet, each over its part, in px of a sheet `width` px wide: the spine's
 * last, since a narrow spine's name is the one to move when the three do not fit side by side.
 */
export function coverLabels(g: CoverGeometry, width: number): TopLabelText[] {
  const over = (face: CoverGeometry["back"]) => ({
    from: (face.x / 100) * width,
    to: ((face.x + face.w) / 100) * width,
  });
  const part = { minRow: 0, kind: "part" } as const;
  return [
    { key: "back", text: `${t("Bìa sau")} · ${cmText(g.pageWidthMm)}`, ...over(g.back), ...part },
    { key: "front", text: `${t("Bìa trước")} · ${cmText(g.pageWidthMm)}`, ...over(g.front), ...part },
    { key: "spine", text: `${t("Gáy")} ${cmText(g.spineMm)}`, ...over(g.spine), ...part },
  ];
}

/**
 * The cover sheet's parts over the stage, in percent of the sheet and transparent to the pointer; their names stand
 * with the stage's labels above the sheet (`coverLabels`).
 */
export function CoverGuides({ geometry: g, safeMm, guides }: CoverGuidesProps) {
  const insetX = Math.max(0, (safeMm / g.widthMm) * 100);
  const insetY = Math.max(0, (safeMm / g.heightMm) * 100);
  const safeBox = (face: CoverGeometry["back"]) => ({
    left: pct(face.x + insetX),
    top: pct(face.y + insetY),
    width: pct(Math.max(0, face.w - 2 * insetX)),
    height: pct(Math.max(0, face.h - 2 * insetY)),
  });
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
      {!guides && foldNote(g) ? <p className="cover-fold-note">{foldNote(g)}</p> : null}
    </div>
  );
}
