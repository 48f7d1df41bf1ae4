import type { PhotoElement } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type RefObject } from "react";
import { PhotoAdjustControls } from "./photo-adjust-controls";
import "./inspector.css";

const POPOVER_GAP = 6;
const POPOVER_OVERHANG = 36;
/** The popover's size until it has been measured. */
export const DEFAULT_POPOVER = { width: 240, height: 230 } as const;

export interface BarBox {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
  /** The bar sits above the photo's frame. */
  readonly above: boolean;
}

interface Size {
  readonly width: number;
  readonly height: number;
}

/** Where the colour popover goes beside the quick bar, in px from the trim's top-left: away from the photo first. */
export function placePopover(bar: BarBox, popover: Size, area: Size): { left: number; top: number } {
  const left = Math.max(-POPOVER_OVERHANG, Math.min(bar.left, area.width + POPOVER_OVERHANG - popover.width));
  const up = bar.top - POPOVER_GAP - popover.height;
  const down = bar.top + bar.height + POPOVER_GAP;
  const upFits = up >= -POPOVER_OVERHANG;
  const downFits = down + popover.height <= area.height + POPOVER_OVERHANG;
  const top = bar.above ? (upFits || !downFits ? up : down) : downFits || !upFits ? down : up;
  return { left, top };
}

export interface PhotoAdjustPopoverProps {
  readonly element: PhotoElement;
  readonly onPatch: (patch: Partial<PhotoElement>) => void;
  readonly bar: BarBox;
  readonly area: Size;
  /** The button that opens and closes the popover: a press on it is its own business. */
  readonly toggleRef: RefObject<HTMLElement | null>;
  readonly onClose: () => void;
}

const stop = (event: { stopPropagation(): void }) => event.stopPropagation();

/** The photo's colour sliders over the stage, each change one step. */
export function PhotoAdjustPopover({ element, onPatch, bar, area, toggleRef, onClose }: PhotoAdjustPopoverProps) {
  const title = useId();
  const box = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<Size>(DEFAULT_POPOVER);
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });

  useLayoutEffect(() => {
    const node = box.current;
    if (!node) return;
    node.querySelector<HTMLElement>('input[type="range"]')?.focus();
    const measure = () => {
      const { width, height } = node.getBoundingClientRect();
      if (width > 0 && height > 0)
        setSize((last) => (last.width === width && last.height === height ? last : { width, height }));
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(node);
    return () => observer.disconnect();
  }, []);

  // Caught before the stage's own handlers, so the press that closes it still does its work there.
  useEffect(() => {
    const down = (event: PointerEvent) => {
      const target = event.target as Node;
      if (box.current?.contains(target) || toggleRef.current?.contains(target)) return;
      close.current();
    };
    window.addEventListener("pointerdown", down, true);
    return () => window.removeEventListener("pointerdown", down, true);
  }, [toggleRef]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      onClose();
      return;
    }
    // Arrows, + and − move the slider here, not the photo; undo and the like still reach the editor.
    if (!event.ctrlKey && !event.metaKey) event.stopPropagation();
  };

  const place = placePopover(bar, size, area);
  return (
    <div
      ref={box}
      className="photo-adjust-popover"
      role="dialog"
      aria-labelledby={title}
      style={{ left: place.left, top: place.top }}
      onKeyDown={onKeyDown}
      onPointerDown={stop}
      onDoubleClick={stop}
      onContextMenu={stop}
    >
      <h3 id={title} className="insp-title">
        {t("Chỉnh màu ảnh")}
      </h3>
      <PhotoAdjustControls element={element} onPatch={onPatch} />
    </div>
  );
}
