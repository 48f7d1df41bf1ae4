import { useEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { focusableIn, focusBack, trapTab } from "./focus-trap";
import { useEscapeKey } from "./use-escape-key";

export interface ModalProps {
  readonly onClose: () => void;
  /** The id of the dialog's heading. */
  readonly labelledBy: string;
  readonly className?: string;
  readonly overlayClassName?: string;
  readonly children: ReactNode;
}

/** A modal dialog: focus kept inside while open, Escape and a backdrop click close it, focus goes back after. */
export function Modal({ onClose, labelledBy, className, overlayClassName, children }: ModalProps) {
  const box = useRef<HTMLDivElement>(null);
  // Read while drawing for the first time: by the time effects run, a child's autoFocus has already moved it.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  useEscapeKey(onClose);

  useEffect(() => {
    const element = box.current;
    // A child may have taken the focus itself (a button that focuses on mount).
    if (element && !element.contains(document.activeElement)) {
      (focusableIn(element)[0] ?? element).focus({ preventScroll: true });
    }
    return () => focusBack(opener);
  }, [opener]);

  return createPortal(
    <div className={["overlay", overlayClassName].filter(Boolean).join(" ")} onClick={onClose}>
      <div
        ref={box}
        className={["dialog", className].filter(Boolean).join(" ")}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => {
          if (box.current) trapTab(box.current, event);
        }}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
