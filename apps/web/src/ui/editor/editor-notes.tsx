import { t } from "@quilmora/i18n";
import { useCallback, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal, flushSync } from "react-dom";
import { sharedValue, useSharedValue } from "../kit/shared-value";
import { foldCornerNotes } from "./editor-notes-fold";

/** The element of the editor's corner of notes while an editor is on screen; there is one editor at a time. */
const corner = sharedValue<HTMLElement | null>(null);

/** How many notes have come so far: a note's place in the stack follows when it came, not which part holds it. */
let arrivals = 0;

/**
 * The editor's lower-left corner over the element columns, off the spread, which lays out the editor's notes: what the
 * frame keeps there (the update card and the notes about the albums' places) right in the corner, and above it the stack
 * of every `EditorNotes` of the tray, the stage and the page. It runs up from the corner (see .editor-notes): first in
 * it is nearest the corner.
 *
 * The notes keep below the element rail's tabs, in the room the side's second row leaves (.editor-notes-room). Those
 * that do not fit there whole fold into a count above the others ("+2"), the oldest first and never a failed save's
 * note, which the user cannot close (`foldCornerNotes`); the count opens them all over the whole side, and folds them
 * again. The library column's content keeps room at its end as tall as the corner (--editor-notes-clearance), so
 * whatever lies beneath the notes scrolls clear of them.
 */
export function EditorNotesCorner({ children }: { children?: ReactNode }) {
  const room = useRef<HTMLDivElement>(null);
  const notes = useRef<HTMLDivElement>(null);
  const scroll = useRef<HTMLDivElement>(null);
  const stack = useRef<HTMLDivElement | null>(null);
  const more = useRef<HTMLButtonElement>(null);
  /** When the frame's parts last changed (a note about the albums' places opened, say): they count as come then. */
  const changed = useRef(new WeakMap<Element, number>());
  const [open, setOpen] = useState(false);
  const [folded, setFolded] = useState(0);
  const held = useCallback((element: HTMLDivElement) => {
    stack.current = element;
    corner.set(element);
    return () => {
      stack.current = null;
      if (corner.get() === element) corner.set(null);
    };
  }, []);

  useLayoutEffect(() => {
    const [below, box, list, shelf, count] = [room.current, notes.current, scroll.current, stack.current, more.current];
    if (!below || !box || !list || !shelf || !count) return;
    const parts = () =>
      [...list.children, ...shelf.children].filter(
        (part): part is HTMLElement => part instanceof HTMLElement && part !== shelf,
      );
    const fold = () => {
      const found = layOutCorner({ below, box, list, count, parts: parts(), open, changed: changed.current });
      if (open && found === 0) setOpen(false);
      setFolded(found);
    };
    fold();
    if (typeof ResizeObserver === "undefined") return;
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
      for (const element of [below, ...parts()]) sizes.observe(element);
    };
    watch();
    const comings = new MutationObserver((records) => {
      for (const { target } of records) {
        const part = [...list.children].find((child) => child !== shelf && child.contains(target));
        if (part) changed.current.set(part, ++arrivals);
      }
      watch();
      flushSync(fold);
    });
    comings.observe(box, { childList: true, subtree: true });
    return () => {
      cancelAnimationFrame(frame);
      sizes.disconnect();
      comings.disconnect();
    };
  }, [open]);

  return (
    <>
      <div ref={room} className="editor-notes-room" aria-hidden="true" />
      <div ref={notes} className={open ? "editor-notes open" : "editor-notes"}>
        <div ref={scroll} className="editor-notes-scroll">
          {children}
          <div className="editor-notes-stack" ref={held} />
        </div>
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
      </div>
    </>
  );
}

/**
 * Lays out the corner's parts (the frame's, then the stack's notes) in the room below the rail's tabs, folding those
 * that do not fit, or, `open`, shows them all; and gives the side the room the corner takes from the library column's
 * end. Gives how many parts fold.
 */
function layOutCorner({
  below,
  box,
  list,
  count,
  parts,
  open,
  changed,
}: {
  below: HTMLElement;
  box: HTMLElement;
  list: HTMLElement;
  count: HTMLElement;
  parts: readonly HTMLElement[];
  open: boolean;
  changed: WeakMap<Element, number>;
}): number {
  // Every part is measured whole, then folded or not before the corner is drawn.
  for (const part of parts) {
    part.hidden = false;
    delete part.dataset.held;
  }
  count.hidden = false;
  const style = getComputedStyle(box);
  const gap = parseFloat(style.rowGap) || 0;
  const inset = parseFloat(style.bottom) || 0;
  const { folded, keptHeight } = foldCornerNotes(
    parts.map((part) => ({
      height: part.getBoundingClientRect().height,
      // The stack's notes are ordered by when they came (see `EditorNotes`); the frame's by when they last changed.
      arrival: part.parentElement === list ? (changed.get(part) ?? 0) : -Number(part.style.order),
      kept: part.hasAttribute("data-kept"),
    })),
    { room: below.clientHeight - 2 * inset, gap, count: count.getBoundingClientRect().height },
  );
  count.hidden = !open && folded.size === 0;
  if (open) return folded.size;
  parts.forEach((part, index) => {
    part.hidden = folded.has(index);
    // A kept note taller than the room keeps its title in view and scrolls the rest of itself (see .editor-errors).
    if (keptHeight !== null && part.hasAttribute("data-kept")) {
      part.dataset.held = "";
      part.style.setProperty("--editor-notes-held", `${keptHeight}px`);
    }
  });
  const side = box.parentElement;
  if (side) {
    const taken = box.getBoundingClientRect().height;
    side.style.setProperty("--editor-notes-clearance", `${taken > 0 ? taken + inset + gap : 0}px`);
  }
  return folded.size;
}

/**
 * One of the editor's notes (an import's, a refused drop's, a failed save's, the face search's), laid out with the
 * others in the editor's corner: the newest nearest the corner. Without a corner on screen (a panel on its own) it
 * stays where it is rendered. A `kept` note never folds away while it shows: a failed save's, which has no close.
 */
export function EditorNotes({ kept = false, children }: { kept?: boolean; children: ReactNode }) {
  const element = useSharedValue(corner);
  const arrival = useRef(0);
  // The stack runs up from the corner (see .editor-notes-stack): the later a note came, the nearer the corner it
  // sits, whichever part of the editor holds it. It keeps its place when it moves into the corner.
  const place = useCallback((box: HTMLDivElement | null) => {
    if (!box) return;
    if (arrival.current === 0) arrival.current = ++arrivals;
    box.style.order = String(-arrival.current);
  }, []);
  const notes = (
    <div ref={place} className="editor-errors" data-kept={kept ? "" : undefined}>
      {children}
    </div>
  );
  return element ? createPortal(notes, element) : notes;
}
