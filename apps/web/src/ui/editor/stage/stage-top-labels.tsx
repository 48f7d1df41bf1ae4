import { useLayoutEffect, useRef, useState } from "react";
import { labelRow, placeTopLabels, type LabelBox } from "./top-labels";

/** A label above the spread: what it names, from `from` to `to` in px of the trim. */
export interface TopLabelText {
  readonly key: string;
  readonly text: string;
  readonly from: number;
  readonly to: number;
  /** The lowest row it takes: the cover's overall width stands above the names of its parts. */
  readonly minRow: number;
  /** The spread's sizes, or the names of the cover's parts. */
  readonly kind: "size" | "part";
}

export interface StageTopLabelsProps {
  readonly labels: readonly TopLabelText[];
  /** What the labels keep off: the selected element's handles. */
  readonly keepOff: readonly LabelBox[];
  readonly bleedPx: number;
  /** Rows there is room for above the spread, and how far they reach sideways, in px of the trim. */
  readonly rows: number;
  readonly left: number;
  readonly right: number;
}

/**
 * The labels above the spread, over the trim: each measured as it is set, then placed apart from the others and off
 * the selected element's handles (`placeTopLabels`). Transparent to the pointer and hidden from screen readers.
 */
export function StageTopLabels({ labels, keepOff, bleedPx, rows, left, right }: StageTopLabelsProps) {
  const spans = useRef(new Map<string, HTMLSpanElement>());
  const [widths, setWidths] = useState<ReadonlyMap<string, number>>(new Map());
  const texts = labels.map((label) => `${label.key}:${label.text}`).join("\n");

  useLayoutEffect(() => {
    const measure = () => {
      const next = new Map([...spans.current].map(([key, span]) => [key, span.getBoundingClientRect().width]));
      setWidths((last) =>
        last.size === next.size && [...next].every(([key, width]) => last.get(key) === width) ? last : next,
      );
    };
    measure();
    // Again once the interface's typeface has loaded, or whenever a text's width changes.
    const observer = new ResizeObserver(measure);
    for (const span of spans.current.values()) observer.observe(span);
    return () => observer.disconnect();
  }, [texts]);

  const spots = placeTopLabels(
    labels.map((label) => ({ ...label, width: widths.get(label.key) ?? 0 })),
    keepOff,
    { rows, bleedPx, left, right },
  );
  const group = (kind: TopLabelText["kind"]) =>
    labels.flatMap((label, at) =>
      label.kind === kind
        ? [
            <span
              key={label.key}
              ref={(span) => {
                if (span) spans.current.set(label.key, span);
                else spans.current.delete(label.key);
              }}
              style={{ left: spots[at]!.left, top: labelRow(spots[at]!.row, bleedPx).top }}
            >
              {label.text}
            </span>,
          ]
        : [],
    );
  return (
    <>
      <div className="stage-dims top" aria-hidden="true">
        {group("size")}
      </div>
      <div className="cover-labels" aria-hidden="true">
        {group("part")}
      </div>
    </>
  );
}
