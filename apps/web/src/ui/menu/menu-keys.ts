/** The keyboard rules of the menu bar, as pure functions of the key and the bar's state. */

export type TopKeyAction =
  /** Focus the top entry `index`; when a menu was open, open its menu with no entry focused. */
  | { readonly type: "move"; readonly index: number; readonly open: boolean }
  /** Open this entry's menu with its first or last entry focused. */
  | { readonly type: "open"; readonly focus: "first" | "last" }
  /** Close the open menu and focus the current top entry. */
  | { readonly type: "close" }
  | null;

/** A key on a top entry; null leaves the key its default behaviour. */
export function topKeyAction(key: string, index: number, count: number, menuOpen: boolean): TopKeyAction {
  const move = (to: number): TopKeyAction => ({ type: "move", index: (to + count) % count, open: menuOpen });
  switch (key) {
    case "ArrowRight":
      return move(index + 1);
    case "ArrowLeft":
      return move(index - 1);
    case "Home":
      return move(0);
    case "End":
      return move(count - 1);
    case "ArrowDown":
    case "Enter":
    case " ":
      return { type: "open", focus: "first" };
    case "ArrowUp":
      return { type: "open", focus: "last" };
    case "Escape":
      return menuOpen ? { type: "close" } : null;
    default:
      return null;
  }
}

/** A key inside an open menu that moves to the next or previous menu; null lets the list handle it. */
export function dropKeyTarget(key: string, index: number, count: number): number | null {
  if (key === "ArrowRight") return (index + 1) % count;
  if (key === "ArrowLeft") return (index - 1 + count) % count;
  return null;
}

export interface AltTapEvent {
  readonly type: "keydown" | "keyup" | "pointerdown";
  readonly key?: string;
  readonly repeat?: boolean;
  readonly ctrlKey?: boolean;
  readonly shiftKey?: boolean;
  readonly metaKey?: boolean;
}

/**
 * Alt pressed and released alone moves the focus to the bar. Any other key or a pointer press in between
 * disarms it, so Alt held to drag or with the arrows (moving a photo frame) never does.
 */
export function altTapStep(armed: boolean, event: AltTapEvent): { readonly armed: boolean; readonly fire: boolean } {
  if (event.type === "pointerdown") return { armed: false, fire: false };
  const alt = event.key === "Alt";
  if (event.type === "keydown") {
    if (!alt) return { armed: false, fire: false };
    if (event.repeat) return { armed, fire: false };
    return { armed: !(event.ctrlKey || event.shiftKey || event.metaKey), fire: false };
  }
  return { armed: false, fire: alt && armed };
}
