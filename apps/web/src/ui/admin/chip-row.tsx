import type { ReactNode } from "react";
import { Spinner } from "../kit/spinner";

/** A row of toggle chips of which one is pressed: the console's filters. */
export function ChipRow<V>(props: {
  readonly label: string;
  readonly chips: readonly (readonly [value: V, label: string])[];
  readonly value: V;
  readonly onPick: (value: V) => void;
}) {
  return (
    <div className="chip-row" role="group" aria-label={props.label}>
      {props.chips.map(([value, label]) => (
        <button
          key={label}
          type="button"
          className="chip"
          aria-pressed={Object.is(props.value, value)}
          onClick={() => props.onPick(value)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

/** A loaded list's card grid, or what stands in its place while loading, after a failure or when it is empty. */
export function LoadedCards<T>(props: {
  readonly items: readonly T[] | null | undefined;
  readonly empty: string;
  readonly children: (item: T) => ReactNode;
}) {
  if (props.items === undefined) return <Spinner label="Đang tải…" />;
  if (props.items === null) return <p className="admin-empty">Không tải được.</p>;
  if (props.items.length === 0) return <p className="admin-empty">{props.empty}</p>;
  return <ul className="admin-cards">{props.items.map(props.children)}</ul>;
}
