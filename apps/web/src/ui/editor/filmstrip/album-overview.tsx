import {
  issuesBySpread,
  isRealMove,
  moveSpreadTo,
  moveTarget,
  orderAfterMove,
  pagesOfSpread,
  preflight,
  reviewFor,
  type Album,
  type Spread,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import {
  memo,
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type KeyboardEvent,
  type MouseEvent,
} from "react";
import { createPortal } from "react-dom";
import { useServices } from "../../app-context";
import { DragHandle } from "../../kit/icons";
import { useContextMenu } from "../../menu/context-menu";
import { SEPARATOR } from "../../menu/menu-model";
import { isMacPlatform } from "../../shortcuts";
import { useEscapeKey } from "../../kit/use-escape-key";
import { SpreadCanvas } from "../../views/spread-canvas";
import type { EditorApi } from "../editor-types";
import { addBlankAfter, appendBlank, duplicateAt, type SpreadTarget } from "./spread-actions";
import type { RemovalTarget } from "./spread-removal";
import type { Removal } from "./spread-removal-dialog";
import { useDrawingAlbum, useSettled } from "./use-settled";

const CARD_PX = 360;

export interface AlbumOverviewProps {
  readonly editor: EditorApi;
  readonly onClose: () => void;
  /** Opens the flip book at a spread, in place of the overview. */
  readonly onFlip: (from: number) => void;
  readonly removal: Removal;
}

interface CardHandlers {
  open(index: number): void;
  key(index: number, event: KeyboardEvent): void;
  menu(index: number, event: MouseEvent): void;
  dragStart(index: number, event: DragEvent): void;
  dragOver(index: number, event: DragEvent): void;
  drop(event: DragEvent): void;
  dragEnd(): void;
}

interface CardProps {
  readonly album: Album;
  readonly spread: Spread;
  readonly index: number;
  readonly current: boolean;
  readonly attention: boolean;
  /** The client's note asking for a change, if any. */
  readonly feedback: string | null;
  readonly mark: "before" | "after" | null;
  readonly handlers: CardHandlers;
}

export function cardLabel(index: number, attention: boolean, feedback: boolean): string {
  const [a, b] = pagesOfSpread(index);
  return (
    t("Mặt trang {a}–{b}", { a, b }) +
    (attention ? t(", cần chú ý") : "") +
    (feedback ? t(", khách góp ý cần sửa") : "")
  );
}

const SpreadCard = memo(function SpreadCard(props: CardProps) {
  const { album, spread, index, current, attention, feedback, mark, handlers } = props;
  const [a, b] = pagesOfSpread(index);
  const shown = useSettled(spread);
  const classes = ["overview-card", current ? "current" : "", mark ? `drop-${mark}` : ""].filter(Boolean).join(" ");
  return (
    <li className={classes} onDragOver={(event) => handlers.dragOver(index, event)} onDrop={handlers.drop}>
      <button
        type="button"
        className="overview-open"
        data-spread-index={index}
        draggable
        aria-current={current ? "true" : undefined}
        aria-label={cardLabel(index, attention, feedback !== null)}
        onClick={() => handlers.open(index)}
        onKeyDown={(event) => handlers.key(index, event)}
        onContextMenu={(event) => handlers.menu(index, event)}
        onDragStart={(event) => handlers.dragStart(index, event)}
        onDragEnd={handlers.dragEnd}
      >
        <SpreadCanvas album={album} spread={shown} width={CARD_PX} placeholders fixed label="" />
        <span className="overview-caption">
          <DragHandle aria-hidden="true" size={14} className="overview-grip" />
          {t("Trang {a}–{b}", { a, b })}
          {attention ? <span className="pill pill-warn">{t("Cần chú ý")}</span> : null}
          {feedback !== null ? (
            <span className="pill" title={feedback}>
              {t("Góp ý")}
            </span>
          ) : null}
        </span>
      </button>
    </li>
  );
});

/** The whole album as a grid of spreads: open one, reorder by dragging or Alt + arrows, add and delete. */
export function AlbumOverview({ editor, onClose, onFlip, removal }: AlbumOverviewProps) {
  const { id: newId, appInfo } = useServices();
  const { request: requestRemoval, asking } = removal;
  const { menu, openMenu } = useContextMenu();
  const heading = useId();
  const grid = useRef<HTMLOListElement>(null);
  const latest = useRef(editor);
  useLayoutEffect(() => {
    latest.current = editor;
  });
  const dragged = useRef<string | null>(null);
  const [insert, setInsertState] = useState<number | null>(null);
  const insertAt = useRef<number | null>(null);
  const setInsert = (at: number | null) => {
    insertAt.current = at;
    setInsertState(at);
  };
  const mac = isMacPlatform(appInfo.shell?.platform ?? null);
  const album = editor.album;

  useEscapeKey(onClose, menu === null && !asking);

  const attention = useMemo(
    () => new Set(album ? issuesBySpread(preflight(album).issues).map((group) => group.spreadIndex) : []),
    [album],
  );

  const focusCard = (index: number) =>
    grid.current?.querySelector<HTMLElement>(`[data-spread-index="${index}"]`)?.focus({ preventScroll: false });

  // The current spread's card takes the focus on opening.
  useEffect(() => {
    focusCard(latest.current.spreadIndex);
  }, []);

  const handlers = useMemo<CardHandlers>(() => {
    const target = (): SpreadTarget & RemovalTarget => ({
      album: latest.current.album,
      commit: latest.current.commit,
      spreadIndex: latest.current.spreadIndex,
      setSpreadIndex: latest.current.setSpreadIndex,
      notify: latest.current.notify,
    });
    /** Spread `from` to the insertion point `before`; the current spread stays current. */
    const moveTo = (from: number, before: number) => {
      const current = latest.current;
      const spreads = current.album?.spreads;
      const id = spreads?.[from]?.id;
      if (!spreads || !id || !isRealMove(from, before)) return;
      const to = moveTarget(from, before);
      const shownId = spreads[current.spreadIndex]?.id;
      current.commit((now) => moveSpreadTo(now, id, to));
      if (shownId)
        current.setSpreadIndex(
          orderAfterMove(
            spreads.map((spread) => spread.id),
            id,
            to,
          ).indexOf(shownId),
        );
      requestAnimationFrame(() => focusCard(to));
    };
    const clear = () => {
      dragged.current = null;
      setInsert(null);
    };
    const open = (index: number) => {
      latest.current.setSpreadIndex(index);
      onClose();
    };
    return {
      open,
      key(index, event) {
        const count = latest.current.album?.spreads.length ?? 0;
        const earlier = event.key === "ArrowLeft" || event.key === "ArrowUp";
        const later = event.key === "ArrowRight" || event.key === "ArrowDown";
        if (event.altKey && (earlier || later)) {
          // Also keeps Chromium from going back a page on Alt + Left.
          event.preventDefault();
          event.stopPropagation();
          if (earlier && index > 0) moveTo(index, index - 1);
          if (later && index < count - 1) moveTo(index, index + 2);
          return;
        }
        if (event.key === "Delete" && !event.altKey && !event.ctrlKey && !event.metaKey) {
          event.preventDefault();
          event.stopPropagation();
          const id = latest.current.album?.spreads[index]?.id;
          if (id) requestRemoval("remove", id, target());
        }
      },
      menu(index, event) {
        const count = latest.current.album?.spreads.length ?? 0;
        const id = latest.current.album?.spreads[index]?.id;
        if (!id) return;
        const alt = mac ? "⌥" : "Alt";
        openMenu(event, [
          { label: t("Mở để sửa"), onSelect: () => open(index) },
          { label: t("Xem như sách từ mặt này"), onSelect: () => onFlip(index) },
          SEPARATOR,
          {
            label: t("Dời lên trước"),
            shortcut: `${alt} + ←`,
            disabled: index === 0,
            onSelect: () => moveTo(index, index - 1),
          },
          {
            label: t("Dời ra sau"),
            shortcut: `${alt} + →`,
            disabled: index >= count - 1,
            onSelect: () => moveTo(index, index + 2),
          },
          SEPARATOR,
          { label: t("Nhân đôi mặt này"), onSelect: () => duplicateAt(target(), index, newId) },
          { label: t("Thêm mặt trống phía sau"), onSelect: () => addBlankAfter(target(), index, newId) },
          SEPARATOR,
          { label: t("Xoá trắng mặt này"), danger: true, onSelect: () => requestRemoval("clear", id, target()) },
          {
            label: t("Xoá mặt này"),
            shortcut: "Delete",
            danger: true,
            disabled: count <= 1,
            onSelect: () => requestRemoval("remove", id, target()),
          },
        ]);
      },
      dragStart(index, event) {
        const id = latest.current.album?.spreads[index]?.id;
        if (!id) return;
        dragged.current = id;
        event.dataTransfer.effectAllowed = "move";
        event.dataTransfer.setData("text/plain", id);
      },
      dragOver(index, event) {
        // Only a card of this overview moves here.
        if (dragged.current === null) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = "move";
        const box = event.currentTarget.getBoundingClientRect();
        const at = event.clientX < box.left + box.width / 2 ? index : index + 1;
        if (insertAt.current !== at) setInsert(at);
      },
      drop(event) {
        const id = dragged.current;
        if (id === null) return;
        event.preventDefault();
        const from = latest.current.album?.spreads.findIndex((spread) => spread.id === id) ?? -1;
        const before = insertAt.current;
        clear();
        if (before !== null && from >= 0) moveTo(from, before);
      },
      dragEnd: clear,
    };
  }, [mac, newId, onClose, onFlip, openMenu, requestRemoval]);

  const drawing = useDrawingAlbum(album);
  if (!album || !drawing) return null;
  const count = album.spreads.length;
  const alt = mac ? "Option" : "Alt";

  return createPortal(
    <div className="overview-overlay">
      <div className="overview" role="dialog" aria-modal="true" aria-labelledby={heading}>
        <header className="overview-bar">
          <h2 id={heading}>{t("Cả cuốn")}</h2>
          <span className="overview-count">{t("{n} mặt mở · {p} trang", { n: count, p: 2 * count })}</span>
          <span className="overview-hint muted">
            {t("Bấm một mặt để sửa. Kéo thả hoặc Alt + mũi tên để đổi thứ tự.").replace("Alt", alt)}
          </span>
          <button type="button" className="btn btn-small" onClick={() => onFlip(latest.current.spreadIndex)}>
            {t("Xem như sách")}
          </button>
          <button
            type="button"
            className="btn btn-small"
            onClick={() =>
              appendBlank(
                {
                  album: latest.current.album,
                  commit: latest.current.commit,
                  setSpreadIndex: latest.current.setSpreadIndex,
                  notify: latest.current.notify,
                },
                newId,
              )
            }
          >
            {t("Thêm mặt trống")}
          </button>
          <button type="button" className="btn btn-small" onClick={onClose}>
            {t("Đóng (Esc)")}
          </button>
        </header>
        <ol
          ref={grid}
          className="overview-grid"
          aria-label={t("Các mặt của album")}
          onDragLeave={(event) => {
            const into = event.relatedTarget;
            if (into instanceof Node && event.currentTarget.contains(into)) return;
            setInsert(null);
          }}
        >
          {album.spreads.map((spread, index) => {
            const review = reviewFor(album, spread.id);
            return (
              <SpreadCard
                key={spread.id}
                album={drawing}
                spread={spread}
                index={index}
                current={index === editor.spreadIndex}
                attention={attention.has(index)}
                feedback={review && !review.done ? review.note : null}
                mark={insert === index ? "before" : insert === count && index === count - 1 ? "after" : null}
                handlers={handlers}
              />
            );
          })}
        </ol>
      </div>
      {menu}
    </div>,
    document.body,
  );
}
