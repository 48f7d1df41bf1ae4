import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { cleanEntries } from "./menu-model";
import type { MenuEntry, ShownEntry } from "./menu-model";
import { MenuList } from "./menu-list";

const MARGIN = 8;

export interface Point {
  readonly x: number;
  readonly y: number;
}

/** Held inside the window with an 8-pixel margin; above the pointer when it would end below the window. */
export function placeContextMenu(
  at: Point,
  size: { readonly width: number; readonly height: number },
  viewport: { readonly width: number; readonly height: number },
): Point {
  const x = Math.max(MARGIN, Math.min(at.x, viewport.width - size.width - MARGIN));
  const below = at.y + size.height > viewport.height - MARGIN;
  const y = Math.max(MARGIN, below ? at.y - size.height : at.y);
  return { x, y };
}

interface PointerLike {
  readonly clientX: number;
  readonly clientY: number;
  readonly currentTarget: EventTarget | null;
  preventDefault(): void;
  stopPropagation(): void;
}

interface OpenMenu {
  readonly items: readonly ShownEntry[];
  readonly at: Point;
}

/** A right-click menu: `openMenu` takes the pointer event and the entries; `menu` is placed in the screen. */
export function useContextMenu(): {
  menu: ReactNode;
  openMenu: (event: PointerLike, entries: readonly MenuEntry[]) => void;
} {
  const [open, setOpen] = useState<OpenMenu | null>(null);
  const [place, setPlace] = useState<Point | null>(null);
  const list = useRef<HTMLDivElement>(null);
  const opener = useRef<HTMLElement | null>(null);

  const openMenu = useCallback((event: PointerLike, entries: readonly MenuEntry[]) => {
    event.preventDefault();
    event.stopPropagation();
    const items = cleanEntries(entries);
    if (items.length === 0) return;
    let at: Point = { x: event.clientX, y: event.clientY };
    // The Menu key and Shift+F10 report (0, 0): open beside the element instead.
    if (at.x === 0 && at.y === 0 && event.currentTarget instanceof Element) {
      const box = event.currentTarget.getBoundingClientRect();
      at = { x: box.left + MARGIN, y: box.top + MARGIN };
    }
    opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    setPlace(null);
    setOpen({ items, at });
  }, []);

  const close = useCallback((restore: boolean) => {
    setOpen(null);
    if (restore && opener.current?.isConnected) opener.current.focus({ preventScroll: true });
  }, []);

  useLayoutEffect(() => {
    if (!open || !list.current) return;
    const box = list.current.getBoundingClientRect();
    setPlace(placeContextMenu(open.at, box, { width: window.innerWidth, height: window.innerHeight }));
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      if (!list.current?.contains(event.target as Node)) close(false);
    };
    const quiet = () => close(false);
    window.addEventListener("pointerdown", onPointer, { capture: true });
    window.addEventListener("wheel", quiet, { passive: true });
    window.addEventListener("resize", quiet);
    window.addEventListener("blur", quiet);
    return () => {
      window.removeEventListener("pointerdown", onPointer, { capture: true });
      window.removeEventListener("wheel", quiet);
      window.removeEventListener("resize", quiet);
      window.removeEventListener("blur", quiet);
    };
  }, [open, close]);

  const menu = open
    ? createPortal(
        <MenuList
          items={open.items}
          label={t("Menu")}
          focus="first"
          listRef={list}
          onClose={close}
          style={{
            position: "fixed",
            left: (place ?? open.at).x,
            top: (place ?? open.at).y,
            visibility: place ? "visible" : "hidden",
          }}
        />,
        document.body,
      )
    : null;
  return { menu, openMenu };
}
