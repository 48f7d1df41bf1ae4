import {
  edgeScrollSpeed,
  insertIndexAt,
  isRealMove,
  moveSpreadTo,
  moveTarget,
  orderAfterMove,
  coverView,
  pagesOfSpread,
  type Album,
  type Spread,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent, type MouseEvent } from "react";
import { useServices } from "../../app-context";
import { AddSpread, NewCoverIcon, Next, OverviewIcon, Prev, RemoveSpread, type IconType } from "../../kit/icons";
import { useContextMenu } from "../../menu/context-menu";
import { SEPARATOR, type MenuEntry } from "../../menu/menu-model";
import { SpreadCanvas } from "../../views/spread-canvas";
import { SPREAD_MIME } from "../drag/drag-data";
import type { EditorApi } from "../editor-types";
import { addBlankAfter, duplicateAt, moveBy, type SpreadTarget } from "./spread-actions";
import type { Removal } from "./spread-removal-dialog";
import type { RemovalTarget } from "./spread-removal";
import { useDrawingAlbum, useSettled } from "./use-settled";

const THUMB_PX = 140;
/** The strip's spread items, without the cover before them. */
const SPREAD_ITEMS = ".film-item[data-spread-id]";

export interface FilmstripProps {
  readonly editor: EditorApi;
  /** Opens the whole-album overview. */
  readonly onOverview: () => void;
  readonly removal: Removal;
}

interface ItemHandlers {
  open(index: number): void;
  menu(index: number, event: MouseEvent): void;
  dragStart(index: number, event: DragEvent): void;
  dragEnd(): void;
}

interface FilmItemProps {
  readonly album: Album;
  readonly spread: Spread;
  readonly index: number;
  readonly current: boolean;
  readonly mark: "before" | "after" | null;
  readonly handlers: ItemHandlers;
}

/** One spread of the strip; drawn again only when its own spread, place or marks change. */
const FilmItem = memo(function FilmItem({ album, spread, index, current, mark, handlers }: FilmItemProps) {
  const [a, b] = pagesOfSpread(index);
  const shown = useSettled(spread);
  const classes = ["film-item", current ? "current" : "", mark ? `drop-${mark}` : ""].filter(Boolean).join(" ");
  return (
    <li className={classes} data-spread-id={spread.id}>
      <button
        type="button"
        className="film-open"
        draggable
        aria-current={current ? "true" : undefined}
        onClick={() => handlers.open(index)}
        onContextMenu={(event) => handlers.menu(index, event)}
        onDragStart={(event) => handlers.dragStart(index, event)}
        onDragEnd={handlers.dragEnd}
      >
        <SpreadCanvas
          album={album}
          spread={shown}
          width={THUMB_PX}
          placeholders
          fixed
          label={t("Trang {a} và {b}", { a, b })}
        />
        <span className="film-caption">
          {a}–{b}
        </span>
      </button>
    </li>
  );
});

/** The first item of the strip: the cover, or a way to make one; a click opens cover mode. */
function CoverItem({ shown, current, open }: { shown: Album | null; current: boolean; open: () => void }) {
  const cover = shown?.spreads[0];
  return (
    <li className={["film-item", "film-cover", current ? "current" : ""].filter(Boolean).join(" ")}>
      <button
        type="button"
        className="film-open"
        title={cover ? t("Sửa bìa album") : t("Tạo bìa album: bìa trước, gáy, bìa sau")}
        aria-current={current ? "true" : undefined}
        onClick={open}
      >
        {shown && cover ? (
          <SpreadCanvas album={shown} spread={cover} width={THUMB_PX} placeholders fixed label={t("Bìa album")} />
        ) : (
          <span className="film-new-cover" aria-hidden="true">
            <NewCoverIcon size={28} />
          </span>
        )}
        <span className="film-caption">{t("Bìa")}</span>
      </button>
    </li>
  );
}

/** A square tool above the strip; its label is both the accessible name and the tooltip. */
function FilmTool({
  icon: Icon,
  label,
  disabled,
  onClick,
}: {
  icon: IconType;
  label: string;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className="btn btn-small btn-icon"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
    >
      <Icon aria-hidden="true" size={16} />
    </button>
  );
}

/** The album's spreads under the stage: open, add, move, reorder by dragging and delete them. */
export function Filmstrip({ editor, onOverview, removal }: FilmstripProps) {
  const { id: newId } = useServices();
  const requestRemoval = removal.request;
  const { menu, openMenu } = useContextMenu();
  const book = editor.book;
  const latest = useRef(editor);
  useLayoutEffect(() => {
    latest.current = editor;
  });
  const strip = useRef<HTMLOListElement>(null);
  const dragged = useRef<string | null>(null);
  const speed = useRef(0);
  const [insert, setInsert] = useState<number | null>(null);
  const [dragging, setDragging] = useState(false);

  // The filmstrip always works on the real album.
  const target = (): SpreadTarget & RemovalTarget => {
    const current = latest.current;
    return {
      album: current.book,
      commit: current.commitBook,
      spreadIndex: current.spreadIndex,
      setSpreadIndex: current.setSpreadIndex,
      notify: current.notify,
    };
  };

  const handlers = useMemo<ItemHandlers>(
    () => ({
      open: (index) => latest.current.setSpreadIndex(index),
      menu(index, event) {
        const current = latest.current;
        const count = current.book?.spreads.length ?? 0;
        const id = current.book?.spreads[index]?.id;
        if (!id) return;
        current.setSpreadIndex(index);
        const on = (): SpreadTarget & RemovalTarget => ({
          album: latest.current.book,
          commit: latest.current.commitBook,
          spreadIndex: index,
          setSpreadIndex: latest.current.setSpreadIndex,
          notify: latest.current.notify,
        });
        const entries: MenuEntry[] = [
          { label: t("Thêm mặt trống phía sau"), onSelect: () => addBlankAfter(on(), index, newId) },
          { label: t("Nhân đôi mặt này"), onSelect: () => duplicateAt(on(), index, newId) },
          SEPARATOR,
          { label: t("Dời sang trái"), disabled: index === 0, onSelect: () => moveBy(on(), index, -1) },
          { label: t("Dời sang phải"), disabled: index >= count - 1, onSelect: () => moveBy(on(), index, 1) },
          SEPARATOR,
          { label: t("Xoá trắng mặt này"), danger: true, onSelect: () => requestRemoval("clear", id, on()) },
          {
            label: t("Xoá mặt này"),
            danger: true,
            disabled: count <= 1,
            onSelect: () => requestRemoval("remove", id, on()),
          },
        ];
        openMenu(event, entries);
      },
      dragStart(index, event) {
        const id = latest.current.book?.spreads[index]?.id;
        if (!id) return;
        dragged.current = id;
        event.dataTransfer.effectAllowed = "move";
        event.dataTransfer.setData(SPREAD_MIME, id);
        setDragging(true);
      },
      dragEnd() {
        dragged.current = null;
        speed.current = 0;
        setInsert(null);
        setDragging(false);
      },
    }),
    [newId, openMenu, requestRemoval],
  );

  // Edge scrolling runs on every frame while a spread is dragged.
  useEffect(() => {
    if (!dragging) return;
    let frame = requestAnimationFrame(function step() {
      if (speed.current !== 0 && strip.current) strip.current.scrollLeft += speed.current;
      frame = requestAnimationFrame(step);
    });
    return () => cancelAnimationFrame(frame);
  }, [dragging]);

  // The current item is brought into view, centred, when it lies outside the visible part.
  const index = editor.spreadIndex;
  const coverOn = editor.cover?.on ?? false;
  useEffect(() => {
    const node = strip.current;
    const item = node?.querySelector<HTMLElement>(".film-item.current");
    if (!node || !item) return;
    const left = item.offsetLeft - node.offsetLeft;
    const visible = left >= node.scrollLeft && left + item.offsetWidth <= node.scrollLeft + node.clientWidth;
    if (visible) return;
    node.scrollTo?.({ left: left - (node.clientWidth - item.offsetWidth) / 2, behavior: "smooth" });
  }, [index, coverOn]);

  const ours = (event: DragEvent) => dragged.current !== null && event.dataTransfer.types.includes(SPREAD_MIME);

  const onDragOver = (event: DragEvent) => {
    if (!ours(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "move";
    const node = strip.current;
    if (!node) return;
    const centres = [...node.querySelectorAll<HTMLElement>(SPREAD_ITEMS)].map((item) => {
      const box = item.getBoundingClientRect();
      return box.left + box.width / 2;
    });
    const at = insertIndexAt(centres, event.clientX);
    setInsert((now) => (now === at ? now : at));
    const box = node.getBoundingClientRect();
    speed.current = edgeScrollSpeed(event.clientX, box.left, box.right);
  };

  const onDragLeave = (event: DragEvent) => {
    const into = event.relatedTarget;
    if (into instanceof Node && event.currentTarget.contains(into)) return;
    setInsert(null);
    speed.current = 0;
  };

  const onDrop = (event: DragEvent) => {
    if (!ours(event)) return;
    event.preventDefault();
    const id = dragged.current!;
    const before = insert;
    handlers.dragEnd();
    const current = latest.current;
    const album = current.book;
    if (!album || before === null) return;
    const from = album.spreads.findIndex((spread) => spread.id === id);
    if (from < 0 || !isRealMove(from, before)) return;
    const to = moveTarget(from, before);
    const shownId = album.spreads[current.spreadIndex]?.id;
    current.commitBook((now) => moveSpreadTo(now, id, to));
    if (!shownId) return;
    const order = orderAfterMove(
      album.spreads.map((spread) => spread.id),
      id,
      to,
    );
    current.setSpreadIndex(order.indexOf(shownId));
  };

  const drawing = useDrawingAlbum(book);
  // The cover's thumbnail follows the album a moment after it stops changing, as the spreads' do.
  const settled = useSettled(book);
  const coverShown = useMemo(() => (settled?.cover ? coverView(settled) : null), [settled]);
  if (!book || !drawing) return null;
  const count = book.spreads.length;
  const currentId = book.spreads[index]?.id;

  return (
    <section className="filmstrip" aria-label={t("Các mặt của album")}>
      <div className="film-tools">
        <button type="button" className="btn btn-small" title={t("Xem cả cuốn, đổi thứ tự mặt")} onClick={onOverview}>
          <OverviewIcon aria-hidden="true" size={16} />
          {t("Cả cuốn")}
        </button>
        <FilmTool
          icon={AddSpread}
          label={t("Thêm mặt mở sau mặt này")}
          onClick={() => addBlankAfter(target(), index, newId)}
        />
        <FilmTool
          icon={Prev}
          label={t("Dời mặt này sang trái")}
          disabled={index === 0}
          onClick={() => moveBy(target(), index, -1)}
        />
        <FilmTool
          icon={Next}
          label={t("Dời mặt này sang phải")}
          disabled={index >= count - 1}
          onClick={() => moveBy(target(), index, 1)}
        />
        <FilmTool
          icon={RemoveSpread}
          label={t("Xoá mặt này")}
          disabled={count <= 1 || !currentId}
          onClick={() => currentId && requestRemoval("remove", currentId, target())}
        />
      </div>
      <ol
        ref={strip}
        className="film-list"
        aria-label={t("Các mặt của album")}
        onDragOver={onDragOver}
        onDragLeave={onDragLeave}
        onDrop={onDrop}
      >
        {editor.cover ? <CoverItem shown={coverShown} current={coverOn} open={editor.cover.openCover} /> : null}
        {book.spreads.map((spread, at) => (
          <FilmItem
            key={spread.id}
            album={drawing}
            spread={spread}
            index={at}
            current={at === index && !coverOn}
            mark={insert === at ? "before" : insert === count && at === count - 1 ? "after" : null}
            handlers={handlers}
          />
        ))}
      </ol>
      {menu}
    </section>
  );
}
