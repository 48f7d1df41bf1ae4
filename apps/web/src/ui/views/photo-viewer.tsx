import { photoComment, type PhotoRef } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { Source } from "@quilmora/renderer";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useServices, useSession } from "../app-context";
import { trapTab } from "../kit/focus-trap";
import { ClientNoteIcon, Close, Next, Prev, StarIcon, UnpickedIcon } from "../kit/icons";
import { pixelRatio } from "./pixel-ratio";
import { SimilarStrip } from "./similar-strip";

/** The viewer asks for this many pixels; it never decodes an original. */
export const VIEWER_PX = 1600;

export interface PhotoViewerProps {
  /** In the order shown. */
  readonly photos: readonly PhotoRef[];
  readonly startId: string;
  /** Uses of each photo in the album; without it no use count shows. */
  readonly usedCount?: ReadonlyMap<string, number>;
  readonly onToggleFavorite: (photo: PhotoRef) => void;
  /** Receives the photo in view, so that the caller can give the focus back to its thumbnail. */
  readonly onClose: (shownId: string) => void;
}

/** Where the viewer stands: the photo's own position, or, once it left the list, the old one (at most the last). */
export function viewerIndex(photos: readonly { readonly id: string }[], id: string, lastIndex: number): number {
  const found = photos.findIndex((photo) => photo.id === id);
  return found >= 0 ? found : Math.min(lastIndex, photos.length - 1);
}

const isLetter = (event: KeyboardEvent, letter: "f" | "s") =>
  event.code === `Key${letter.toUpperCase()}` || event.key.toLowerCase() === letter;

/** The photo fitted into the canvas, centred, never past the original's own size at the screen's ratio. */
function drawFitted(canvas: HTMLCanvasElement, image: Source, photo: PhotoRef, ratio: number): void {
  const ctx = canvas.getContext("2d");
  if (!ctx) return;
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  const long = Math.max(image.width, image.height);
  if (!(long > 0)) return;
  const originalLong = Math.max(photo.width, photo.height) || long;
  const scale = Math.min(canvas.width / image.width, canvas.height / image.height, (originalLong * ratio) / long);
  const w = image.width * scale;
  const h = image.height * scale;
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "high";
  ctx.drawImage(image, (canvas.width - w) / 2, (canvas.height - h) / 2, w, h);
}

function ViewerPhoto({ photo }: { photo: PhotoRef }) {
  const { images } = useServices();
  const frame = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [loading, setLoading] = useState(false);

  useEffect(() => {
    const box = frame.current;
    const target = canvas.current;
    if (!box || !target) return;
    let drawn: { image: Source; width: number; height: number } | null = null;
    const draw = () => {
      const ratio = pixelRatio();
      const width = Math.max(1, Math.round(box.clientWidth * ratio));
      const height = Math.max(1, Math.round(box.clientHeight * ratio));
      const image = images.photo(photo.id, VIEWER_PX);
      const originalLong = Math.max(photo.width, photo.height);
      const long = image ? Math.max(image.width, image.height) : 0;
      setLoading(long < 0.9 * Math.min(VIEWER_PX, originalLong || VIEWER_PX));
      if (!image || (drawn && drawn.image === image && drawn.width === width && drawn.height === height)) return;
      if (target.width !== width || target.height !== height) {
        target.width = width;
        target.height = height;
      }
      drawFitted(target, image, photo, ratio);
      drawn = { image, width, height };
    };
    draw();
    const stop = images.onChange(draw);
    const resize = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(draw);
    resize?.observe(box);
    return () => {
      stop();
      resize?.disconnect();
    };
  }, [photo, images]);

  return (
    <div className="viewer-frame" ref={frame}>
      <canvas ref={canvas} className="viewer-canvas" role="img" aria-label={photo.name} />
      {loading ? <p className="viewer-loading">{t("Đang nạp ảnh nét…")}</p> : null}
    </div>
  );
}

/** The large view: photo by photo with the keyboard, favourites marked on the way. */
export function PhotoViewer({ photos, startId, usedCount, onToggleFavorite, onClose }: PhotoViewerProps) {
  const { images } = useServices();
  const { clientNotes } = useSession();
  const root = useRef<HTMLDivElement>(null);
  const [at, setAt] = useState(() => ({
    id: startId,
    index: Math.max(
      0,
      photos.findIndex((p) => p.id === startId),
    ),
  }));
  const index = viewerIndex(photos, at.id, at.index);
  const photo = photos[index];

  // A photo that left the list hands its place to the one now standing there.
  if (photo && (photo.id !== at.id || index !== at.index)) setAt({ id: photo.id, index });

  const latest = useRef({ photos, photo, index, onToggleFavorite, onClose, id: at.id });
  useLayoutEffect(() => {
    latest.current = { photos, photo, index, onToggleFavorite, onClose, id: at.id };
  });

  const empty = photos.length === 0;
  useEffect(() => {
    if (empty) latest.current.onClose(latest.current.id);
  }, [empty]);

  const move = useCallback((to: number) => {
    const list = latest.current.photos;
    if (list.length === 0) return;
    const next = Math.max(0, Math.min(list.length - 1, to));
    setAt({ id: list[next]!.id, index: next });
  }, []);

  const shownNow = photo !== undefined;

  // Focus in, page behind held still, until the viewer closes.
  useEffect(() => {
    const opener = document.activeElement;
    const box = root.current;
    const overflow = document.documentElement.style.overflow;
    document.documentElement.style.overflow = "hidden";
    box?.focus({ preventScroll: true });
    return () => {
      document.documentElement.style.overflow = overflow;
      if (opener instanceof HTMLElement && opener.isConnected && box?.contains(document.activeElement)) {
        opener.focus({ preventScroll: true });
      }
    };
  }, []);

  // Moving on never waits for the neighbours; a button that became disabled under the focus gives it back.
  useEffect(() => {
    for (const neighbour of [photos[index - 1], photos[index + 1]])
      if (neighbour) images.photo(neighbour.id, VIEWER_PX);
    const box = root.current;
    if (box && !box.contains(document.activeElement)) box.focus({ preventScroll: true });
  }, [photos, index, images]);

  useEffect(() => {
    const box = root.current;
    if (!box) return;
    const onKey = (event: KeyboardEvent) => {
      const held = event.ctrlKey || event.metaKey || event.altKey;
      // Undo and redo belong to the page, so they also take back favourite marks.
      if (held && (event.code === "KeyZ" || event.code === "KeyY" || /^[zy]$/i.test(event.key))) return;
      event.stopPropagation();
      if (event.key === "Tab") {
        trapTab(box, event);
        return;
      }
      if (held) return;
      const { index: current, photo: shown } = latest.current;
      switch (event.key) {
        case "Escape":
          event.preventDefault();
          latest.current.onClose(latest.current.id);
          return;
        case " ":
          if (event.target === box) event.preventDefault();
          return;
        case "ArrowRight":
        case "PageDown":
          event.preventDefault();
          move(current + 1);
          return;
        case "ArrowLeft":
        case "PageUp":
          event.preventDefault();
          move(current - 1);
          return;
        case "Home":
          event.preventDefault();
          move(0);
          return;
        case "End":
          event.preventDefault();
          move(latest.current.photos.length - 1);
          return;
        default:
          if (shown && (isLetter(event, "f") || isLetter(event, "s"))) {
            event.preventDefault();
            latest.current.onToggleFavorite(shown);
          }
      }
    };
    box.addEventListener("keydown", onKey);
    return () => box.removeEventListener("keydown", onKey);
    // The box exists only while a photo is shown: attach again once it appears.
  }, [move, shownNow]);

  if (!photo) return null;
  const favourite = photo.favorite === true;
  const uses = usedCount?.get(photo.id) ?? 0;
  const comment = clientNotes ? photoComment(photo) : null;
  const position = t("Ảnh {i} / {n}", { i: index + 1, n: photos.length });
  return createPortal(
    <div className="viewer" ref={root} tabIndex={-1} role="dialog" aria-modal="true" aria-label={photo.name}>
      <div className="viewer-bar">
        <div className="viewer-facts">
          <span className="viewer-name" title={photo.name}>
            {photo.name}
          </span>
          <span className="viewer-fact">{position}</span>
          {favourite ? (
            <span className="viewer-fact viewer-fav">
              <StarIcon aria-hidden="true" size={14} className="ic ic-filled" />
              {t("Yêu thích")}
            </span>
          ) : null}
          {usedCount ? (
            <span className="viewer-fact">{uses > 0 ? t("Đã dùng {n} lần", { n: uses }) : t("Chưa dùng")}</span>
          ) : null}
          {photo.varsheen?.unpicked === true ? (
            <span className="viewer-fact viewer-unpicked">
              <UnpickedIcon aria-hidden="true" size={14} className="ic" />
              {t("Khách đã bỏ chọn")}
            </span>
          ) : null}
          {comment === null ? null : (
            <span className="viewer-fact viewer-comment" title={comment}>
              <ClientNoteIcon aria-hidden="true" size={14} className="ic" />
              {t("Khách góp ý:")} {comment}
            </span>
          )}
        </div>
        <button
          type="button"
          className={favourite ? "ib ib-lg ib-text on" : "ib ib-lg ib-text"}
          aria-pressed={favourite}
          data-tip={favourite ? t("Bỏ yêu thích (F)") : t("Đánh dấu yêu thích (F)")}
          aria-label={favourite ? t("Bỏ yêu thích (F)") : t("Đánh dấu yêu thích (F)")}
          onClick={() => onToggleFavorite(photo)}
        >
          <StarIcon aria-hidden="true" size={22} className={favourite ? "ic ic-filled" : "ic"} />
          <span className="ib-short">{t("Yêu thích")}</span>
        </button>
        <button
          type="button"
          className="ib ib-lg"
          aria-label={t("Đóng (Esc)")}
          data-tip={t("Đóng (Esc)")}
          onClick={() => onClose(photo.id)}
        >
          <Close aria-hidden="true" size={22} className="ic" />
        </button>
      </div>
      <div className="viewer-main">
        <button
          type="button"
          className="ib ib-lg viewer-step"
          aria-label={t("Ảnh trước (←)")}
          data-tip={t("Ảnh trước (←)")}
          disabled={index === 0}
          onClick={() => move(index - 1)}
        >
          <Prev aria-hidden="true" size={22} className="ic" />
        </button>
        <ViewerPhoto photo={photo} />
        <button
          type="button"
          className="ib ib-lg viewer-step"
          aria-label={t("Ảnh sau (→)")}
          data-tip={t("Ảnh sau (→)")}
          disabled={index === photos.length - 1}
          onClick={() => move(index + 1)}
        >
          <Next aria-hidden="true" size={22} className="ic" />
        </button>
      </div>
      <SimilarStrip photos={photos} current={photo.id} onPick={(id) => move(photos.findIndex((p) => p.id === id))} />
      <p className="viewer-hint">{t("← → chuyển ảnh · F hoặc S: yêu thích · Esc: đóng")}</p>
      <p className="sr-only" aria-live="polite">
        {[photo.name, position, favourite ? t("Yêu thích") : ""].filter(Boolean).join(", ")}
      </p>
    </div>,
    document.body,
  );
}
