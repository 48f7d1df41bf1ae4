import type { SnapGap, SnapGuide } from "@quilmora/domain";
import { formatCm, type StageScale } from "./stage-geometry";

/** The lines a drag snapped to and the equal gaps it made, in percent of the spread. */
export function SnapGuides({
  guides,
  gaps,
  scale,
}: {
  readonly guides: readonly SnapGuide[];
  readonly gaps: readonly SnapGap[];
  readonly scale: StageScale;
}) {
  if (guides.length === 0 && gaps.length === 0) return null;
  const written = new Set<string>();
  return (
    <div className="stage-overlay snap-guides" aria-hidden="true">
      {guides.map((guide, index) =>
        guide.axis === "x" ? (
          <div
            key={`g${index}`}
            className={`snap-guide vertical kind-${guide.kind}`}
            style={{ left: `${guide.pos}%`, top: `${guide.from}%`, height: `${guide.to - guide.from}%` }}
          />
        ) : (
          <div
            key={`g${index}`}
            className={`snap-guide horizontal kind-${guide.kind}`}
            style={{ top: `${guide.pos}%`, left: `${guide.from}%`, width: `${guide.to - guide.from}%` }}
          />
        ),
      )}
      {gaps.map((gap, index) => {
        const mm = ((gap.to - gap.from) * (gap.axis === "x" ? scale.trimWidthMm : scale.trimHeightMm)) / 100;
        const label = formatCm(mm);
        const shown = !written.has(label);
        written.add(label);
        const style =
          gap.axis === "x"
            ? { left: `${gap.from}%`, width: `${gap.to - gap.from}%`, top: `${gap.at}%` }
            : { top: `${gap.from}%`, height: `${gap.to - gap.from}%`, left: `${gap.at}%` };
        return (
          <div key={`d${index}`} className={`snap-gap axis-${gap.axis}`} style={style}>
            {shown ? <span>{label}</span> : null}
          </div>
        );
      })}
    </div>
  );
}
