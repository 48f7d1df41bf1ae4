import { useEffect, useState, type RefObject } from "react";

type Listener = (near: boolean) => void;

interface Group {
  readonly observer: IntersectionObserver;
  readonly listeners: Map<Element, Listener>;
}

/** One observer per scroll container (null: the page), shared by every element inside it. */
const groups = new Map<Element | null, Group>();

const SCROLLING = /(auto|scroll|overlay)/;

/** The nearest ancestor below the body that scrolls on either axis; null means the page. */
export function scrollContainerOf(element: Element): Element | null {
  for (let node = element.parentElement; node && node !== document.body; node = node.parentElement) {
    if (node === document.documentElement) break;
    const style = getComputedStyle(node);
    if (SCROLLING.test(style.overflowX) || SCROLLING.test(style.overflowY)) return node;
  }
  return null;
}

function groupFor(root: Element | null): Group {
  let group = groups.get(root);
  if (!group) {
    const listeners = new Map<Element, Listener>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) listeners.get(entry.target)?.(entry.isIntersecting);
      },
      // One screen around the visible area: scrolling finds thumbnails drawn already.
      { root, rootMargin: "100% 100% 100% 100%" },
    );
    group = { observer, listeners };
    groups.set(root, group);
  }
  return group;
}

/** Whether the element is inside, or within one screen of, the visible area of its scroll container. */
export function useNearViewport(ref: RefObject<Element | null>): boolean {
  // Without an observer every element counts as near.
  const [near, setNear] = useState(() => typeof IntersectionObserver === "undefined");
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof IntersectionObserver === "undefined") return;
    const root = scrollContainerOf(element);
    const group = groupFor(root);
    group.listeners.set(element, setNear);
    group.observer.observe(element);
    return () => {
      group.observer.unobserve(element);
      group.listeners.delete(element);
      if (group.listeners.size === 0) {
        group.observer.disconnect();
        groups.delete(root);
      }
    };
  }, [ref]);
  return near;
}
