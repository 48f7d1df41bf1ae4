import { useCallback, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { sharedValue, useSharedValue } from "../kit/shared-value";

/** The element of the editor's corner of notes while an editor is on screen; there is one editor at a time. */
const corner = sharedValue<HTMLElement | null>(null);

/** How many notes have come so far: a note's place in the stack follows when it came, not which part holds it. */
let arrivals = 0;

/**
 * The editor's lower-left corner over the element columns, off the spread, which lays out the editor's notes: what the
 * frame keeps there (the update card and the notes about the albums' places) right in the corner, and above it the stack
 * of every `EditorNotes` of the tray, the stage and the page. It runs up from the corner (see .editor-notes): first in
 * it is nearest the corner.
 */
export function EditorNotesCorner({ children }: { children?: ReactNode }) {
  const held = useCallback((element: HTMLDivElement) => {
    corner.set(element);
    return () => {
      if (corner.get() === element) corner.set(null);
    };
  }, []);
  return (
    <div className="editor-notes">
      {children}
      <div className="editor-notes-stack" ref={held} />
    </div>
  );
}

/**
 * One of the editor's notes (an import's, a refused drop's, a failed save's, the face search's), laid out with the
 * others in the editor's corner: the newest nearest the corner. Without a corner on screen (a panel on its own) it
 * stays where it is rendered.
 */
export function EditorNotes({ children }: { children: ReactNode }) {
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
    <div ref={place} className="editor-errors">
      {children}
    </div>
  );
  return element ? createPortal(notes, element) : notes;
}
