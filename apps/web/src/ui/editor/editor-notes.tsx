import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal, flushSync } from "react-dom";
import { sharedValue, useSharedValue } from "../kit/shared-value";
import { focusAfterClose, foldCornerNotes } from "./editor-notes-fold";

/**
 * Where the editor's notes go while an editor is on screen (there is one editor at a time): the stack of those that
 * may fold or scroll away, and the shelf of those kept in view.
 */
const corner = sharedValue<{ readonly stack: HTMLElement; readonly kept: HTMLElement } | null>(null);

/** How many notes have come so far: a note's place in the stack follows when it came, not which part holds it. */
let arrivals = 0;

/**
 * The editor's lower-left corner over the element columns, off the spread, which lays out the editor's notes: what the
 * frame keeps there (the update card and the notes about the albums' places) right in the corner, and above it the stack
 * of every `EditorNotes` of the tray, the stage and the page, the newest lowest (see .editor-notes).
 *
 * The notes keep below the element rail's tabs, in the room the side's second row leaves (.editor-notes-room). Those
 * that do not fit there whole fold into a count above the others ("+2"), note by note, the oldest first and never the
 * newest nor a failed save's note, which the user cannot close (`foldCornerNotes`) and which stands apart, above the
 * others and out of their list, so that it never scrolls away. The count opens them all over the whole side, the
 * list scrolling by whole notes when their titles do not all fit, and folds them again, as do Escape and a press
 * outside them. The count comes before the notes in the Tab order, and a note that closes hands the focus on to the
 * next one. The library column's content keeps room at its end as tall as the corner (--editor-notes-clearance), so
 * whatever lies beneath the notes scrolls clear of them.
 */
export function EditorNotesCorner({ children }: { children?: ReactNode }) {
  const room = useRef<HTMLDivElement>(null);
  const notes = useRef<HTMLDivElement>(null);
  const scroll = useRef<HTMLDivElement>(null);
  const stack = useRef<HTMLDivElement>(null);
  const kept = useRef<HTMLDivElement>(null);
  const more = useRef<HTMLButtonElement>(null);
  /** When the frame's parts last changed (a note about the albums' places opened, say): they count as come then. */
  const changed = useRef(new WeakMap<Element, number>());
  const [open, setOpen] = useState(false);
  const [folded, setFolded] = useState(0);
  useLayoutEffect(() => {
    if (!stack.current || !kept.current) return;
    const shelves = { stack: stack.current, kept: kept.current };
    corner.set(shelves);
    return () => {
      if (corner.get() === shelves) corner.set(null);
    };
  }, []);

  useLayoutEffect(() => {
    const [below, box, list, shelf, apart, count] = [
      room.current,
      notes.current,
      scroll.current,
      stack.current,
      kept.current,
      more.current,
    ];
    if (!below || !box || !list || !shelf || !apart || !count) return;
    const unitsNow = () => cornerUnits({ list, shelf, kept: apart }, changed.current);
    /** The units as last laid out, in the order they are drawn in. */
    let laidOut: readonly CornerUnit[] = [];
    const fold = () => {
      laidOut = unitsNow();
      const found = layOutCorner({ below, box, list, count, units: laidOut, open });
      if (open && found === 0) setOpen(false);
      setFolded(found);
    };
    fold();
    if (typeof ResizeObserver === "undefined") return;
    /** The control in the notes that last had the focus. */
    let focused: Element | null = null;
    const onFocus = (event: FocusEvent) => {
      if (event.target instanceof Element) focused = event.target;
    };
    // A note held short of its height scrolls to show a control of its own that takes the focus; once the focus has
    // left it, it shows its title again.
    const onBlur = (event: FocusEvent) => {
      const unit = event.target instanceof Element ? event.target.closest<HTMLElement>("[data-held]") : null;
      if (unit && !(event.relatedTarget instanceof Node && unit.contains(event.relatedTarget))) unit.scrollTop = 0;
    };
    box.addEventListener("focusin", onFocus);
    box.addEventListener("focusout", onBlur);
    /**
     * Hands the focus on when the note holding it has closed, which leaves it on the page's body: to the next note that
     * shows, or the one before, or else to the count.
     */
    const refocus = (before: readonly CornerUnit[]) => {
      const lost = focused;
      const now = document.activeElement;
      if (!lost || lost.isConnected || (now && now !== document.body)) return;
      const closed = before.find(({ element }) => element.contains(lost));
      if (!closed) return;
      const next = focusAfterClose(
        before.map(({ element }) => element),
        closed.element,
        laidOut.map(({ element }) => ({ note: element, shown: !element.hidden })),
      );
      if (next) focusInto(next);
      else if (!count.hidden) count.focus();
    };
    // A size seen after layout (the window resized, a note's details opened) folds the corner in the next frame:
    // folding at once would change sizes the observer has yet to report in this one. A note that comes or goes folds
    // it before it is drawn.
    let frame = 0;
    const sizes = new ResizeObserver(() => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => flushSync(fold));
    });
    const watch = () => {
      sizes.disconnect();
      sizes.observe(below);
      for (const { element, part } of unitsNow()) {
        sizes.observe(element);
        if (part !== element) sizes.observe(part);
      }
    };
    watch();
    const comings = new MutationObserver((records) => {
      for (const { target } of records) {
        const part = [...list.children].find((child) => child !== shelf && child.contains(target));
        if (part) changed.current.set(part, ++arrivals);
      }
      watch();
      const before = laidOut;
      flushSync(fold);
      refocus(before);
    });
    comings.observe(box, { childList: true, subtree: true });
    return () => {
      cancelAnimationFrame(frame);
      sizes.disconnect();
      comings.disconnect();
      box.removeEventListener("focusin", onFocus);
      box.removeEventListener("focusout", onBlur);
    };
  }, [open]);

  // Opened, the notes lie over the side's tabs and lists: Escape, with the focus in them or nowhere, and a press
  // anywhere else fold them, the focus back on the count unless the press put it somewhere.
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      const focus = document.activeElement;
      if (focus && focus !== document.body && !notes.current?.contains(focus)) return;
      event.preventDefault();
      event.stopPropagation();
      more.current?.focus();
      setOpen(false);
    };
    const onPress = (event: PointerEvent) => {
      if (event.target instanceof Node && notes.current?.contains(event.target)) return;
      const focused = notes.current?.contains(document.activeElement) === true;
      setOpen(false);
      // Looked at once the press has moved the focus, after this listener; the fold it makes ends this effect, so the
      // look is not called off with it (without the count, after the editor closed, it does nothing).
      window.setTimeout(() => {
        const focus = document.activeElement;
        if (focused && (!focus || focus === document.body)) more.current?.focus();
      });
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("pointerdown", onPress, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("pointerdown", onPress, true);
    };
  }, [open]);

  return (
    <>
      <div ref={room} className="editor-notes-room" aria-hidden="true" />
      {/* Drawn from the top down and in the Tab order as they stand: the count, the kept notes, then the list of the others
          above the frame's parts, right in the corner. */}
      <div ref={notes} className={open ? "editor-notes open" : "editor-notes"}>
        {/* Shown and hidden with the notes it counts, by `layOutCorner`. */}
        <button
          ref={more}
          type="button"
          className="btn editor-notes-more"
          aria-expanded={open}
          onClick={() => setOpen((was) => !was)}
        >
          {open ? (
            t("Thu gọn")
          ) : (
            <>
              +{folded} <span className="sr-only">{t("Xem thêm")}</span>
            </>
          )}
        </button>
        <div ref={kept} className="editor-notes-kept" />
        <div ref={scroll} className="editor-notes-scroll">
          <div ref={stack} className="editor-notes-stack" />
          {children}
        </div>
      </div>
    </>
  );
}

/** What tells the user of something in the corner: a note is one of these, or a part of the frame holding some. */
const NOTES = '[role="alert"], [role="status"], [role="note"], .error-note';

/** One of the corner's units of folding: a note, or a part of the frame, which folds whole. */
interface CornerUnit {
  readonly element: HTMLElement;
  /** The part of the corner it is in: itself for a part of the frame, the `EditorNotes` holding it for a note. */
  readonly part: HTMLElement;
  readonly arrival: number;
  readonly kept: boolean;
  /** How many notes it holds. */
  readonly notes: number;
}

/**
 * The corner's units in the order they are drawn in, from the top down: each note of the kept shelf's and the stack's
 * parts on its own (an import's notes, one for each cause, come in one part), the parts by when they came (see
 * `EditorNotes`), then each part of the frame whole.
 */
function cornerUnits(
  { list, shelf, kept }: { list: HTMLElement; shelf: HTMLElement; kept: HTMLElement },
  changed: WeakMap<Element, number>,
): CornerUnit[] {
  const elements = (parent: Element) =>
    [...parent.children].filter((child): child is HTMLElement => child instanceof HTMLElement);
  const stacked = [kept, shelf].flatMap((parent) =>
    elements(parent)
      .map((part) => ({ part, arrival: Number(part.style.order) }))
      .sort((a, b) => a.arrival - b.arrival)
      .flatMap(({ part, arrival }) =>
        elements(part).map((element) => ({ element, part, arrival, kept: parent === kept, notes: 1 })),
      ),
  );
  const frame = elements(list)
    .filter((part) => part !== shelf)
    .map((part) => {
      const held = [...part.querySelectorAll(NOTES)];
      // Notes inside notes are told of once: the outer one.
      const outer = held.filter((note) => !held.some((other) => other !== note && other.contains(note)));
      // The frame's parts by when they last changed.
      return { element: part, part, arrival: changed.get(part) ?? 0, kept: false, notes: Math.max(1, outer.length) };
    });
  return [...stacked, ...frame];
}

/**
 * The least height that shows the unit's title whole: down to the end of the first row of its first note (an error
 * note's head with its close button, a status's line of text; a part of the frame may hold several notes) and the
 * note's own padding below.
 */
function titleHeight(element: HTMLElement): number {
  const box = element.getBoundingClientRect();
  const shown = (at: Element) => at.getBoundingClientRect().height > 1;
  const note = element.matches(NOTES) ? element : ([...element.querySelectorAll(NOTES)].find(shown) ?? element);
  const first = [...note.children].find(shown);
  if (!first) return box.height;
  const style = getComputedStyle(note);
  const below = (parseFloat(style.paddingBottom) || 0) + (parseFloat(style.borderBottomWidth) || 0);
  return Math.min(box.height, Math.ceil(first.getBoundingClientRect().bottom - box.top + below));
}

/** Puts the focus on a note's first control, or on the note itself when it has none. */
function focusInto(note: HTMLElement) {
  const control = note.querySelector<HTMLElement>(
    'button:not(:disabled), a[href], input:not(:disabled), select:not(:disabled), textarea:not(:disabled), summary, [tabindex]:not([tabindex="-1"])',
  );
  if (control) control.focus();
  else {
    note.tabIndex = -1;
    note.focus();
  }
}

/**
 * Lays out the corner's units in the room below the rail's tabs, folding those that do not fit, or, `open`, shows
 * them all over the side, the list of those not kept scrolling by whole notes when their titles do not all fit; holds
 * those too tall for the room to a share of it; and gives the side the room the corner takes from the library
 * column's end. Gives how many notes fold when the corner is not open.
 */
function layOutCorner({
  below,
  box,
  list,
  count,
  units,
  open,
}: {
  below: HTMLElement;
  box: HTMLElement;
  list: HTMLElement;
  count: HTMLElement;
  units: readonly CornerUnit[];
  open: boolean;
}): number {
  // Every unit is measured whole, then folded or held before the corner is drawn.
  for (const { element } of units) {
    element.hidden = false;
    delete element.dataset.held;
    element.style.removeProperty("--editor-notes-held");
  }
  delete list.dataset.whole;
  list.style.removeProperty("--editor-notes-view");
  count.hidden = false;
  const style = getComputedStyle(box);
  const gap = parseFloat(style.rowGap) || 0;
  const inset = parseFloat(style.bottom) || 0;
  const heights = units.map(({ element }) => element.getBoundingClientRect().height);
  // Held, a note scrolls inside itself and its scroll bar narrows its lines: its title is measured as drawn then.
  for (const { element } of units) element.style.overflowY = "scroll";
  const titles = units.map(({ element }) => titleHeight(element));
  for (const { element } of units) element.style.removeProperty("overflow-y");
  const measured = units.map((unit, index) => ({
    height: heights[index]!,
    title: titles[index]!,
    arrival: unit.arrival,
    kept: unit.kept,
    notes: unit.notes,
  }));
  const space = { gap, count: count.getBoundingClientRect().height };
  const closed = foldCornerNotes(measured, { ...space, room: below.clientHeight - 2 * inset });
  const side = box.parentElement;
  const { folded, held, view } = open
    ? foldCornerNotes(measured, { ...space, room: (side?.clientHeight ?? 0) - 2 * inset, open })
    : closed;
  count.hidden = !open && closed.folded.size === 0;
  units.forEach(({ element }, index) => {
    element.hidden = folded.has(index);
    const height = held.get(index);
    // Held short of its height, a note keeps its title in view and scrolls the rest of itself (see .editor-notes).
    if (height === undefined) return;
    element.dataset.held = "";
    element.style.setProperty("--editor-notes-held", `${Math.floor(height)}px`);
  });
  if (view !== undefined) {
    list.dataset.whole = "";
    list.style.setProperty("--editor-notes-view", `${Math.floor(view)}px`);
  }
  if (side && !open) {
    const taken = box.getBoundingClientRect().height;
    side.style.setProperty("--editor-notes-clearance", `${taken > 0 ? taken + inset + gap : 0}px`);
  }
  return closed.hidden;
}

/**
 * One of the editor's notes (an import's, a refused drop's, a failed save's, the face search's), laid out with the
 * others in the editor's corner: the newest nearest the corner. Without a corner on screen (a panel on its own) it
 * stays where it is rendered. A `kept` note stands above the others, never folding away nor scrolling out of view
 * while it shows: a failed save's, which has no close.
 */
export function EditorNotes({ kept = false, children }: { kept?: boolean; children: ReactNode }) {
  const shelves = useSharedValue(corner);
  const arrival = useRef(0);
  // The later a note came, the lower it sits, nearer the corner, whichever part of the editor holds it. It keeps its
  // place when it moves into the corner.
  const place = useCallback((box: HTMLDivElement | null) => {
    if (!box) return;
    if (arrival.current === 0) arrival.current = ++arrivals;
    box.style.order = String(arrival.current);
  }, []);
  const notes = (
    <div ref={place} className="editor-errors">
      {children}
    </div>
  );
  return shelves ? createPortal(notes, kept ? shelves.kept : shelves.stack) : notes;
}
