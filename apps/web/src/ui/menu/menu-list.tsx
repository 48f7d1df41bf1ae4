import { useEffect, useRef, type CSSProperties, type KeyboardEvent, type RefObject } from "react";
import { Check } from "../kit/icons";
import { itemRole, SEPARATOR } from "./menu-model";
import type { MenuItem, ShownEntry } from "./menu-model";

export type MenuFocus = "first" | "last" | "none";

export interface MenuListProps {
  readonly items: readonly ShownEntry[];
  readonly style?: CSSProperties;
  readonly className?: string;
  readonly label: string;
  readonly focus: MenuFocus;
  /** `restore`: give the focus back to where it was before the menu opened. */
  readonly onClose: (restore: boolean) => void;
  /** Runs first; true when it handled the key. */
  readonly onKeyDown?: (event: KeyboardEvent<HTMLDivElement>) => boolean;
  readonly listRef?: RefObject<HTMLDivElement | null>;
}

/** The index of the enabled entry `step` places from `from`, wrapping; -1 when none is enabled. */
export function nextEnabled(items: readonly ShownEntry[], from: number, step: 1 | -1): number {
  for (let moved = 1; moved <= items.length; moved += 1) {
    const index = (((from + step * moved) % items.length) + items.length) % items.length;
    const entry = items[index];
    if (entry && entry !== SEPARATOR && !entry.disabled) return index;
  }
  return -1;
}

/** The list of every drop-down and right-click menu. */
export function MenuList({ items, style, className = "cm", label, focus, onClose, onKeyDown, listRef }: MenuListProps) {
  const own = useRef<HTMLDivElement>(null);
  const ref = listRef ?? own;
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);

  const focusAt = (index: number) => {
    if (index >= 0) buttons.current[index]?.focus();
  };

  useEffect(() => {
    if (focus === "first") focusAt(nextEnabled(items, -1, 1));
    if (focus === "last") focusAt(nextEnabled(items, items.length, -1));
    // Only when the list opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const choose = (item: MenuItem) => {
    onClose(true);
    item.onSelect?.();
  };

  const handleKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (onKeyDown?.(event)) return;
    const at = buttons.current.findIndex((button) => button === document.activeElement);
    switch (event.key) {
      case "Escape":
        // Stops here, so that a dialog around the menu does not close as well.
        event.preventDefault();
        event.stopPropagation();
        onClose(true);
        return;
      case "Tab":
        event.preventDefault();
        onClose(true);
        return;
      case "ArrowDown":
        event.preventDefault();
        focusAt(nextEnabled(items, at, 1));
        return;
      case "ArrowUp":
        event.preventDefault();
        focusAt(nextEnabled(items, at < 0 ? items.length : at, -1));
        return;
      case "Home":
        event.preventDefault();
        focusAt(nextEnabled(items, -1, 1));
        return;
      case "End":
        event.preventDefault();
        focusAt(nextEnabled(items, items.length, -1));
        return;
      default:
    }
  };

  return (
    <div
      ref={ref}
      role="menu"
      aria-label={label}
      className={className}
      style={style}
      onKeyDown={handleKey}
      onContextMenu={(event) => event.preventDefault()}
    >
      {items.map((entry, index) =>
        entry === SEPARATOR ? (
          <div key={`sep${index}`} role="separator" className="cm-sep" />
        ) : (
          <button
            key={`${index}${entry.label}`}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            type="button"
            role={itemRole(entry)}
            aria-checked={entry.checked}
            className={entry.danger ? "cm-item danger" : "cm-item"}
            disabled={entry.disabled}
            tabIndex={-1}
            onClick={() => choose(entry)}
          >
            <span className="cm-icon" aria-hidden="true">
              {entry.icon ? (
                <entry.icon size={16} className={entry.checked ? "ic ic-filled" : "ic"} />
              ) : entry.checked ? (
                <Check size={16} strokeWidth={3} className="ic" />
              ) : null}
            </span>
            <span className="cm-label">{entry.label}</span>
            {entry.shortcut ? <kbd className="cm-kbd">{entry.shortcut}</kbd> : null}
          </button>
        ),
      )}
    </div>
  );
}
