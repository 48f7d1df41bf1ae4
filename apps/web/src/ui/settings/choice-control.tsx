import { useRef, type KeyboardEvent } from "react";
import type { ControlIds } from "./switch-control";

export interface ChoiceOption<V extends string | number> {
  readonly value: V;
  readonly name: string;
  readonly disabled?: boolean;
}

const NEXT_KEYS: Readonly<Record<string, 1 | -1>> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

/** The usable option `step` places away from `from`, wrapping; `from` itself when no other is usable. */
export function nextUsable<V extends string | number>(
  options: readonly ChoiceOption<V>[],
  from: number,
  step: 1 | -1,
): number {
  for (let moved = 1; moved <= options.length; moved += 1) {
    const index = (((from + step * moved) % options.length) + options.length) % options.length;
    if (!options[index]!.disabled) return index;
  }
  return from;
}

/** A radio group of chips: the checked chip alone is reachable with Tab, the arrows choose at once. */
export function ChoiceControl<V extends string | number>({
  value,
  options,
  onChange,
  labelId,
  descriptionId,
}: ControlIds & { value: V; options: readonly ChoiceOption<V>[]; onChange: (next: V) => void }) {
  const chips = useRef<(HTMLButtonElement | null)[]>([]);
  const current = options.findIndex((option) => option.value === value);
  const tabbable = current >= 0 ? current : nextUsable(options, -1, 1);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = NEXT_KEYS[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const index = nextUsable(options, tabbable, step);
    if (index === tabbable) return;
    onChange(options[index]!.value);
    // The chip is focused once the new value has been drawn.
    requestAnimationFrame(() => chips.current[index]?.focus());
  };

  return (
    <div
      className="set-choice"
      role="radiogroup"
      aria-labelledby={labelId}
      aria-describedby={descriptionId}
      onKeyDown={onKeyDown}
    >
      {options.map((option, index) => (
        <button
          key={String(option.value)}
          ref={(element) => {
            chips.current[index] = element;
          }}
          type="button"
          role="radio"
          className="set-chip"
          aria-checked={index === current}
          aria-disabled={option.disabled ? true : undefined}
          tabIndex={index === tabbable ? 0 : -1}
          onClick={() => {
            if (!option.disabled && index !== current) onChange(option.value);
          }}
        >
          {option.name}
        </button>
      ))}
    </div>
  );
}
