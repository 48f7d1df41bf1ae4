import type { Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { createPortal } from "react-dom";
import { trapTab } from "../kit/focus-trap";
import { Close, ExitFullscreenIcon, FullscreenIcon, Next, Prev } from "../kit/icons";
import { useFlipAnimation } from "../kit/use-reduced-motion";
import { SpreadCanvas } from "../views/spread-canvas";
import {
  builtLeaves,
  flipKeyAction,
  flipPageSize,
  leafLevel,
  SWIPE_PX,
  TURN_EASING,
  TURN_GRACE_MS,
  TURN_MS,
  type FlipKeyAction,
} from "./flip-book-model";
import "./flip-book.css";

export interface FlipBookProps {
  readonly album: Album;
  readonly start?: number;
  /** Receives the spread shown last. */
  readonly onClose: (index: number) => void;
}

const TURNING_LEVEL = 1000;

function useStageSize(stage: React.RefObject<HTMLDivElement | null>): { width: number; height: number } {
  const [size, setSize] = useState({ width: 0, height: 0 });
  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return;
    const measure = () => setSize({ width: element.clientWidth, height: element.clientHeight });
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [stage]);
  return size;
}

/** The album as a book whose leaves turn in 3D; it handles its own keys. */
export function FlipBook({ album, start = 0, onClose }: FlipBookProps) {
  const count = album.spreads.length;
  const [shown, setShown] = useState(() => Math.max(0, Math.min(start, count - 1)));
  const [turning, setTurning] = useState<number | null>(null);
  const [fullscreen, setFullscreen] = useState(false);
  const [animate, setAnimate] = useFlipAnimation();
  const box = useRef<HTMLDivElement>(null);
  const stage = useRef<HTMLDivElement>(null);
  const leaves = useRef(new Map<number, HTMLDivElement>());
  const busy = useRef(false);
  const settled = useRef<Animation[]>([]);
  const swipe = useRef<{ x: number; y: number } | null>(null);
  const stageSize = useStageSize(stage);
  const aspect = album.spec.pageWidthMm / album.spec.pageHeightMm;
  const page = flipPageSize(stageSize.width, stageSize.height, aspect);

  // Held finished animations go only once the leaf's resting angle is on screen: no frame shows the old angle.
  useLayoutEffect(() => {
    for (const animation of settled.current) animation.cancel();
    settled.current = [];
  }, [shown]);

  useEffect(() => {
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    box.current?.focus({ preventScroll: true });
    const onChange = () =>
      setFullscreen(document.fullscreenElement !== null && document.fullscreenElement !== undefined);
    document.addEventListener("fullscreenchange", onChange);
    return () => {
      document.removeEventListener("fullscreenchange", onChange);
      if (opener?.isConnected) opener.focus({ preventScroll: true });
    };
  }, []);

  const jump = (target: number) => {
    if (busy.current || target < 0 || target >= count) return;
    setShown(target);
  };

  const turn = (direction: 1 | -1) => {
    const target = shown + direction;
    if (busy.current || target < 0 || target >= count) return;
    const leaf = direction > 0 ? shown : shown - 1;
    const element = leaves.current.get(leaf);
    if (!animate || !element || typeof element.animate !== "function") {
      setShown(target);
      return;
    }
    busy.current = true;
    setTurning(leaf);
    const [from, to] = direction > 0 ? [0, -180] : [-180, 0];
    const animations = [
      element.animate([{ transform: `rotateY(${from}deg)` }, { transform: `rotateY(${to}deg)` }], {
        duration: TURN_MS,
        easing: TURN_EASING,
        fill: "forwards",
      }),
      ...[...element.querySelectorAll<HTMLElement>(".flip-shade")].map((shade) =>
        shade.animate([{ opacity: 0 }, { opacity: 1 }, { opacity: 0 }], { duration: TURN_MS }),
      ),
    ];
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      settled.current.push(...animations);
      busy.current = false;
      setTurning(null);
      setShown(target);
    };
    const timer = setTimeout(finish, TURN_MS + TURN_GRACE_MS);
    animations[0]!.finished.then(finish, finish);
  };

  const close = async () => {
    if (document.fullscreenElement) await document.exitFullscreen().catch(() => undefined);
    onClose(shown);
  };

  const toggleFullscreen = () => {
    if (document.fullscreenElement) void document.exitFullscreen().catch(() => undefined);
    else void box.current?.requestFullscreen?.().catch(() => undefined);
  };

  const act = (action: FlipKeyAction) => {
    switch (action) {
      case "next":
        return turn(1);
      case "prev":
        return turn(-1);
      case "first":
        return jump(0);
      case "last":
        return jump(count - 1);
      case "close":
        // In full screen the browser takes Escape to leave it.
        if (!document.fullscreenElement) void close();
        return;
      default: {
        const never: never = action;
        return never;
      }
    }
  };

  const latestAct = useRef(act);
  useEffect(() => {
    latestAct.current = act;
  });
  useEffect(() => {
    // Caught first and kept from the page below, whose own shortcuts must not act behind the book.
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Tab") return;
      event.stopPropagation();
      const action = flipKeyAction(event.key);
      if (!action) return;
      const target = event.target instanceof Element ? event.target : null;
      // A focused control keeps its own keys: Space presses a button, arrows move the slider.
      if (action !== "close" && target?.closest("button, input, select, textarea")) {
        if (event.key === " " || target.tagName === "INPUT") return;
      }
      event.preventDefault();
      latestAct.current(action);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    swipe.current = { x: event.clientX, y: event.clientY };
  };
  const onPointerUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    const from = swipe.current;
    swipe.current = null;
    if (!from) return;
    const dx = event.clientX - from.x;
    if (Math.abs(dx) > SWIPE_PX) {
      turn(dx < 0 ? 1 : -1);
      return;
    }
    const rect = event.currentTarget.getBoundingClientRect();
    turn(event.clientX - rect.left < rect.width / 2 ? -1 : 1);
  };

  const pageOf = (index: number, side: "left" | "right") => {
    const spread = album.spreads[index];
    if (!spread) return null;
    const number = 2 * index + (side === "left" ? 1 : 2);
    return (
      <SpreadCanvas
        album={album}
        spread={spread}
        part={side}
        width={page.width}
        fixed
        label={t("Trang {n}", { n: number })}
        className="flip-page"
      />
    );
  };

  const ends = count - 1;
  const inTurn = turning !== null;
  return createPortal(
    <div
      ref={box}
      className="flip-book"
      role="dialog"
      aria-modal="true"
      aria-label={t("Xem như sách: {name}", { name: album.name })}
      data-flipbook=""
      data-spread={shown}
      tabIndex={-1}
      onKeyDown={(event) => {
        if (box.current) trapTab(box.current, event);
      }}
    >
      <div className="flip-bar">
        <strong className="flip-name">{album.name}</strong>
        <span className="flip-counter" data-flip-counter="" aria-live="polite">
          {t("Trang {a}–{b} / {n}", { a: 2 * shown + 1, b: 2 * shown + 2, n: 2 * count })}
        </span>
        <label className="check flip-effect">
          <input type="checkbox" checked={animate} onChange={(event) => setAnimate(event.target.checked)} />
          {t("Hiệu ứng lật")}
        </label>
        <button
          type="button"
          className="btn btn-small"
          data-flip="fullscreen"
          aria-label={fullscreen ? t("Thoát toàn màn hình") : t("Toàn màn hình")}
          title={fullscreen ? t("Thoát toàn màn hình") : t("Toàn màn hình")}
          onClick={toggleFullscreen}
        >
          {fullscreen ? (
            <ExitFullscreenIcon aria-hidden="true" size={16} />
          ) : (
            <FullscreenIcon aria-hidden="true" size={16} />
          )}
        </button>
        <button type="button" className="btn btn-small" data-flip="close" onClick={() => void close()}>
          <Close aria-hidden="true" size={16} className="ic" />
          {t("Đóng (Esc)")}
        </button>
      </div>
      <div ref={stage} className="flip-stage">
        {count > 0 ? (
          <div
            className="flip-book-body"
            style={{ width: 2 * page.width, height: page.height }}
            onPointerDown={onPointerDown}
            onPointerUp={onPointerUp}
            onPointerCancel={() => (swipe.current = null)}
          >
            <div className="flip-under flip-under-left" style={{ width: page.width, height: page.height }}>
              {pageOf(0, "left")}
            </div>
            <div
              className="flip-under flip-under-right"
              style={{ left: page.width, width: page.width, height: page.height }}
            >
              {pageOf(ends, "right")}
            </div>
            {builtLeaves(shown, count).map((leaf) => {
              const turned = leaf < shown;
              return (
                <div
                  key={leaf}
                  ref={(element) => {
                    if (element) leaves.current.set(leaf, element);
                    else leaves.current.delete(leaf);
                  }}
                  className="flip-leaf"
                  data-leaf={leaf}
                  style={{
                    left: page.width,
                    width: page.width,
                    height: page.height,
                    transform: `rotateY(${turned ? -180 : 0}deg)`,
                    zIndex: turning === leaf ? TURNING_LEVEL : leafLevel(leaf, turned, count),
                  }}
                >
                  <div className="flip-face flip-front">
                    {pageOf(leaf, "right")}
                    <div className="flip-shade" />
                  </div>
                  <div className="flip-face flip-back">
                    {pageOf(leaf + 1, "left")}
                    <div className="flip-shade" />
                  </div>
                </div>
              );
            })}
            <div className="flip-spine" aria-hidden="true" />
          </div>
        ) : null}
      </div>
      <div className="flip-controls">
        <button
          type="button"
          className="btn btn-small"
          data-flip="prev"
          aria-label={t("Trang trước")}
          title={t("Trang trước")}
          disabled={shown <= 0 || inTurn}
          onClick={() => turn(-1)}
        >
          <Prev aria-hidden="true" size={18} />
        </button>
        <input
          type="range"
          className="flip-slider"
          aria-label={t("Tới trang")}
          min={0}
          max={Math.max(0, ends)}
          value={shown}
          disabled={inTurn || count <= 1}
          onChange={(event) => jump(Number(event.target.value))}
        />
        <button
          type="button"
          className="btn btn-small"
          data-flip="next"
          aria-label={t("Trang sau")}
          title={t("Trang sau")}
          disabled={shown >= ends || inTurn}
          onClick={() => turn(1)}
        >
          <Next aria-hidden="true" size={18} />
        </button>
      </div>
      <p className="flip-hint">{t("Bấm vào trang hoặc dùng phím mũi tên để lật")}</p>
    </div>,
    document.body,
  );
}
