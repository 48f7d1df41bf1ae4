import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useSession } from "../../app-context";
import { kbd } from "../../shortcuts";
import { placePopover, type Box } from "./place-card";
import { onReplayTour } from "./replay-tour";
import { markTourSeen, tourSeen } from "./tour-flag";
import { TOUR_STEPS, tourTarget, type TourStep } from "./tour-steps";

/** Spotlight margin around the target, in pixels. */
export const PAD = 6;
/** On a first visit, the wait before the guide opens, so that the editor's regions have their final sizes. */
export const FIRST_RUN_DELAY_MS = 700;

type Direction = 1 | -1;

interface Tour {
  /** The steps whose targets were shown when the guide started. */
  readonly steps: readonly TourStep[];
  readonly index: number;
  readonly direction: Direction;
  readonly target: HTMLElement;
}

export interface FirstRunGuideProps {
  /** Whether the guide was already closed once; read when the editor first mounts. */
  readonly seen?: () => boolean;
  readonly markSeen?: () => void;
}

/** The first-run guide over the editor: mounted once, it opens on a first visit and whenever it is replayed. */
export function FirstRunGuide({ seen = tourSeen, markSeen = markTourSeen }: FirstRunGuideProps) {
  const [tour, setTour] = useState<Tour | null>(null);
  const opener = useRef<HTMLElement | null>(null);

  const start = useCallback(() => {
    const steps = TOUR_STEPS.filter((step) => tourTarget(step.mark) !== null);
    const first = steps[0] && tourTarget(steps[0].mark);
    if (!first) return;
    opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    setTour({ steps, index: 0, direction: 1, target: first });
  }, []);

  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const later = (ms: number) => {
      const timer = setTimeout(() => {
        timers.delete(timer);
        start();
      }, ms);
      timers.add(timer);
    };
    if (!seen()) later(FIRST_RUN_DELAY_MS);
    // The next turn: a menu that was just used has closed and given the focus back by then.
    const off = onReplayTour(() => later(0));
    return () => {
      off();
      for (const timer of timers) clearTimeout(timer);
    };
    // Read once, on the editor's first mount.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [start]);

  const close = useCallback(() => {
    markSeen();
    setTour(null);
    const back = opener.current;
    opener.current = null;
    if (back?.isConnected) back.focus({ preventScroll: true });
  }, [markSeen]);

  /** Opens the step at `from`, or the next one in `direction` whose target is still shown; closes past either end. */
  const go = useCallback(
    (current: Tour, from: number, direction: Direction) => {
      for (let index = from; index >= 0 && index < current.steps.length; index += direction) {
        const target = tourTarget(current.steps[index]!.mark);
        if (target) {
          setTour({ ...current, index, direction, target });
          return;
        }
      }
      close();
    },
    [close],
  );

  if (!tour) return null;
  return (
    <TourCard
      tour={tour}
      onClose={close}
      onNext={() => go(tour, tour.index + 1, 1)}
      onPrevious={() => {
        if (tour.index > 0) go(tour, tour.index - 1, -1);
      }}
    />
  );
}

/** The target's rectangle grown by the spotlight margin, measured again whenever it may have moved. */
function useSpotlight(target: HTMLElement): Box {
  const measure = useCallback((): Box => {
    const box = target.getBoundingClientRect();
    return { left: box.left - PAD, top: box.top - PAD, width: box.width + 2 * PAD, height: box.height + 2 * PAD };
  }, [target]);
  const [spot, setSpot] = useState(measure);
  useLayoutEffect(() => {
    const update = () =>
      setSpot((old) => {
        const next = measure();
        const same =
          old.left === next.left && old.top === next.top && old.width === next.width && old.height === next.height;
        return same ? old : next;
      });
    update();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(update);
    observer?.observe(target);
    window.addEventListener("resize", update);
    window.addEventListener("scroll", update, { capture: true, passive: true });
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", update);
      window.removeEventListener("scroll", update, { capture: true });
    };
  }, [target, measure]);
  return spot;
}

interface TourCardProps {
  readonly tour: Tour;
  readonly onClose: () => void;
  readonly onNext: () => void;
  readonly onPrevious: () => void;
}

function TourCard({ tour, onClose, onNext, onPrevious }: TourCardProps) {
  const { lang, largeText } = useSession();
  const spot = useSpotlight(tour.target);
  const card = useRef<HTMLDivElement>(null);
  const primary = useRef<HTMLButtonElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const placed = place !== null;
  const titleId = useId();
  const bodyId = useId();
  const step = tour.steps[tour.index]!;
  const last = tour.index === tour.steps.length - 1;

  useLayoutEffect(() => {
    const element = card.current;
    if (!element) return;
    const target = {
      left: spot.left + PAD,
      top: spot.top + PAD,
      width: spot.width - 2 * PAD,
      height: spot.height - 2 * PAD,
    };
    const size = { width: element.offsetWidth, height: element.offsetHeight };
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    const next = placePopover(target, size, viewport);
    setPlace((old) => (old && old.left === next.left && old.top === next.top ? old : next));
  }, [spot, tour.index, lang, largeText]);

  // From the first placement on, the primary button holds the focus from step to step.
  useEffect(() => {
    if (placed && !card.current?.contains(document.activeElement)) primary.current?.focus({ preventScroll: true });
  }, [placed, tour.index]);

  const keys = useRef({ onClose, onNext, onPrevious });
  useEffect(() => {
    keys.current = { onClose, onNext, onPrevious };
  });
  // Caught on the window before any other handler sees the key, so that none of the editor's shortcuts runs.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      event.stopImmediatePropagation();
      switch (event.key) {
        case "Escape":
          event.preventDefault();
          keys.current.onClose();
          return;
        case "ArrowRight":
          event.preventDefault();
          keys.current.onNext();
          return;
        case "ArrowLeft":
          event.preventDefault();
          keys.current.onPrevious();
          return;
        case "Tab":
          event.preventDefault();
          if (card.current) cycleFocus(card.current, event.shiftKey);
          return;
        default:
        // Enter and Space keep their default: they press the focused button.
      }
    };
    const onKeyUp = (event: KeyboardEvent) => event.stopImmediatePropagation();
    window.addEventListener("keydown", onKeyDown, { capture: true });
    window.addEventListener("keyup", onKeyUp, { capture: true });
    return () => {
      window.removeEventListener("keydown", onKeyDown, { capture: true });
      window.removeEventListener("keyup", onKeyUp, { capture: true });
    };
  }, []);

  const Icon = step.icon;
  return createPortal(
    <div
      className="tour-root"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className="tour-spotlight"
        aria-hidden="true"
        style={{ left: spot.left, top: spot.top, width: spot.width, height: spot.height }}
      />
      <div
        ref={card}
        className="tour-card"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={bodyId}
        style={place ? { left: place.left, top: place.top } : { left: 0, top: 0, visibility: "hidden" }}
      >
        <p className="tour-count">{t("Bước {i} / {n}", { i: tour.index + 1, n: tour.steps.length })}</p>
        <h2 id={titleId} className="tour-title">
          <Icon aria-hidden="true" size={18} className="ic" />
          {step.title()}
        </h2>
        <p id={bodyId} className="tour-body" aria-live="polite">
          {step.body()}
        </p>
        {step.keys ? <p className="tour-keys">{kbd(step.keys())}</p> : null}
        <div className="tour-actions">
          <button type="button" className="btn" onClick={onClose}>
            {t("Bỏ qua")}
          </button>
          <span className="tour-dots" aria-hidden="true">
            {tour.steps.map((candidate, index) => (
              <span key={candidate.mark} className={index === tour.index ? "tour-dot on" : "tour-dot"} />
            ))}
          </span>
          {tour.index > 0 ? (
            <button
              type="button"
              className="btn"
              aria-label={t("Bước trước (phím ←)")}
              title={t("Bước trước (phím ←)")}
              onClick={onPrevious}
            >
              {t("Trước")}
            </button>
          ) : null}
          <button
            ref={primary}
            type="button"
            className="btn btn-primary"
            aria-label={last ? t("Xong, đóng hướng dẫn") : t("Bước tiếp (phím →)")}
            title={last ? t("Xong, đóng hướng dẫn") : t("Bước tiếp (phím →)")}
            onClick={onNext}
          >
            {last ? t("Xong") : t("Tiếp")}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}

/** Tab and Shift + Tab among the card's enabled buttons; from outside the card, the first button. */
function cycleFocus(card: HTMLElement, back: boolean): void {
  const buttons = [...card.querySelectorAll<HTMLButtonElement>("button:not([disabled])")];
  if (buttons.length === 0) return;
  const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
  const next = at < 0 ? 0 : (at + (back ? -1 : 1) + buttons.length) % buttons.length;
  buttons[next]!.focus({ preventScroll: true });
}
