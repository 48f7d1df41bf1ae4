import {
  coverSnapLines,
  cropOverflow,
  findElement,
  flipPhotoPatch,
  frameAspect,
  orientedAspect,
  panCrop,
  photoById,
  resetCrop,
  rotatePhotoPatch,
  swapFramePhotos,
  updateElement,
  varsForDisplay,
  type Element,
  type ElementPath,
  type Pane,
  type PlacedBox,
  type Spread,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import {
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
  type WheelEvent as ReactWheelEvent,
} from "react";
import { useServices } from "../../app-context";
import { useContextMenu } from "../../menu/context-menu";
import { SpreadCanvas } from "../../views/spread-canvas";
import { dropHint, dropLabel } from "../drag/drop-label";
import type { Removal } from "../filmstrip/spread-removal-dialog";
import { usePhotoFileMenu } from "../tray/use-photo-file-menu";
import { useStageDrops } from "../drag/use-stage-drops";
import type { EditorApi } from "../editor-types";
import { PhotoQuickBar } from "./photo-quick-bar";
import { SnapGuides } from "./snap-guides";
import { elementMenu, spreadMenu } from "./stage-menus";
import { DEFAULT_STAGE, framePx, MARGIN, paneFrame, stageScale, type StageItem } from "./stage-geometry";
import {
  cornerBox,
  movedEnough,
  paneDelta,
  photoFrameAt,
  resizePatch,
  rotationAt,
  type CornerHandle,
  type DragMode,
  type TrimRect,
} from "./stage-gestures";
import { CoverGuides, coverLabels, foldNote } from "../cover/cover-guides";
import { sizeLabels, StageGuides } from "./stage-guides";
import { StageTopLabels } from "./stage-top-labels";
import { handleBoxes, labelRowsIn } from "./top-labels";
import { shownHeight } from "./shown-height";
import { TextEditor } from "./text-editor";
import { useStageSnap, type SnapRequest } from "./use-stage-snap";
import { useStageText } from "./use-stage-text";

/** From pointer down to pointer up. */
interface Drag {
  readonly mode: DragMode;
  readonly path: ElementPath;
  readonly sx: number;
  readonly sy: number;
  readonly rect: TrimRect;
  /** The element at the press, its height replaced by its shown height. */
  readonly o: Element;
  readonly stored: Element;
  readonly ox: number;
  readonly ow: number;
  readonly oh: number;
  started: boolean;
  readonly swap: boolean;
  readonly paneAspect: number;
  target: ElementPath | null;
  readonly wasSelected: boolean;
  readonly group: readonly { readonly path: ElementPath; readonly x: number; readonly y: number }[];
  /** Every other element, the same list for the whole drag so the snapping can reuse its work. */
  readonly others: readonly PlacedBox[];
}

const HANDLES: readonly CornerHandle[] = ["nw", "ne", "sw", "se"];
/** The photo hint needs a frame at least this large, in px. */
const HINT_MIN = { width: 150, height: 90 } as const;
const WHEEL_ZOOM = 0.0015;

const pathOf = (spread: Spread, item: StageItem): ElementPath => ({
  spreadId: spread.id,
  paneId: item.pane.id,
  elementId: item.element.id,
});
const samePath = (a: ElementPath | null | undefined, b: ElementPath | null | undefined) =>
  !!a && !!b && a.spreadId === b.spreadId && a.paneId === b.paneId && a.elementId === b.elementId;

export interface StageProps {
  readonly editor: EditorApi;
  readonly guides: boolean;
  readonly zoom: number;
  /** The page's spread removal, for the spread menu's clearing. */
  readonly removal?: Removal;
}

/** The current spread at print proportions, with hit boxes over its elements and the gestures that start there. */
export function Stage({ editor, guides, zoom, removal }: StageProps) {
  const { album, spread, selection, editing, tool } = editor;
  const { id: newId } = useServices();
  const area = useRef<HTMLDivElement>(null);
  const trim = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<{ width: number; height: number }>(DEFAULT_STAGE);
  const [dragging, setDragging] = useState(false);
  const [swapTarget, setSwapTarget] = useState<string | null>(null);
  const [cropId, setCropId] = useState<string | null>(null);
  const [hoverId, setHoverId] = useState<string | null>(null);
  const drag = useRef<Drag | null>(null);
  const snap = useStageSnap();
  const text = useStageText(editor);
  const { menu, openMenu } = useContextMenu();
  const trimPoint = useCallback((event: { clientX: number; clientY: number }) => {
    const box = trim.current?.getBoundingClientRect();
    if (!box || box.width <= 0 || box.height <= 0) return null;
    return { px: ((event.clientX - box.left) / box.width) * 100, py: ((event.clientY - box.top) / box.height) * 100 };
  }, []);
  const drops = useStageDrops(editor, trimPoint);
  const files = usePhotoFileMenu(editor.notify);

  useLayoutEffect(() => {
    const node = area.current;
    if (!node) return;
    const measure = () => {
      const box = node.getBoundingClientRect();
      if (box.width > 0 && box.height > 0) setSize({ width: box.width, height: box.height });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(node);
    return () => observer.disconnect();
  }, []);

  const scale = stageScale(size, album?.spec ?? null, guides, zoom);
  const coverSession = editor.cover?.session ?? null;
  const safeMm = album?.spec.safeMm ?? 0;
  const coverLines = useMemo(
    () => (coverSession ? coverSnapLines(coverSession.geometry, safeMm) : undefined),
    [coverSession, safeMm],
  );
  const vars = useMemo(() => varsForDisplay(album?.vars), [album?.vars]);
  const items = useMemo<StageItem[]>(() => {
    if (!spread) return [];
    return spread.panes.flatMap((pane) => {
      const { ox, ow } = paneFrame(pane.side);
      const paneWidthPx = (ow / 100) * scale.spreadWidth;
      return pane.elements.map((element) => ({
        pane,
        element,
        ox,
        ow,
        h: shownHeight(element, vars, paneWidthPx, scale.spreadHeight),
      }));
    });
  }, [spread, vars, scale.spreadWidth, scale.spreadHeight]);

  const selectedItem = items.find(
    (item) => item.element.id === selection?.elementId && item.pane.id === selection.paneId,
  );
  const selected = selectedItem?.element;

  // Crop mode ends when the selection moves on or the photo leaves the frame.
  if (cropId !== null && (selected?.id !== cropId || selected.type !== "photo" || selected.photoId === null))
    setCropId(null);

  if (!album || !spread) return <div ref={area} className="stage" />;

  const setSideOf = (pane: Pane) => {
    if (pane.side !== "full") editor.setSide(pane.side);
  };
  const trimRect = (): TrimRect => {
    const box = trim.current!.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height };
  };
  const pointIn = (event: { clientX: number; clientY: number }) => {
    const rect = trimRect();
    return {
      px: ((event.clientX - rect.left) / rect.width) * 100,
      py: ((event.clientY - rect.top) / rect.height) * 100,
    };
  };

  const start = (event: ReactPointerEvent, item: StageItem, mode: DragMode) => {
    event.stopPropagation();
    // Otherwise the browser may take the press for a text selection or a drag of its own and cancel the pointer.
    event.preventDefault();
    const path = pathOf(spread, item);
    const wasSelected = samePath(selection, path);
    editor.setSelection(path);
    setSideOf(item.pane);
    const { element } = item;
    if (element.locked) return;
    const group =
      mode === "move" && element.groupId !== undefined
        ? item.pane.elements
            .filter((other) => other.id !== element.id && other.groupId === element.groupId && !other.locked)
            .map((other) => ({ path: { ...path, elementId: other.id }, x: other.x, y: other.y }))
        : [];
    const left = new Set([element.id, ...group.map((member) => member.path.elementId)]);
    drag.current = {
      mode,
      path,
      sx: event.clientX,
      sy: event.clientY,
      rect: trimRect(),
      o: { ...element, h: item.h },
      stored: element,
      ox: item.ox,
      ow: item.ow,
      oh: item.h,
      started: false,
      swap: mode === "move" && event.shiftKey && element.type === "photo",
      paneAspect: editor.aspectOf(item.pane),
      target: null,
      wasSelected,
      group,
      others: items
        .filter((other) => !left.has(other.element.id))
        .map((other) => ({
          x: other.element.x,
          y: other.element.y,
          w: other.element.w,
          h: other.h,
          rotation: other.element.rotation,
          ox: other.ox,
          ow: other.ow,
        })),
    };
    trim.current?.setPointerCapture?.(event.pointerId);
  };

  const setTarget = (d: Drag, target: StageItem | undefined) => {
    d.target = target ? pathOf(spread, target) : null;
    setSwapTarget(target ? target.element.id : null);
  };

  const move = (event: ReactPointerEvent) => {
    const d = drag.current;
    if (!d) return;
    const dxPx = event.clientX - d.sx;
    const dyPx = event.clientY - d.sy;
    if (!d.started) {
      if (!movedEnough(dxPx, dyPx)) return;
      d.started = true;
      setDragging(true);
      editor.begin();
    }
    const { dx, dy } = paneDelta(dxPx, dyPx, d.rect, d.ow);
    const o = d.o;
    const pointer = pointIn(event);
    const patchLive = (patch: Parameters<typeof updateElement>[2]) =>
      editor.live((current) => updateElement(current, d.path, patch));
    // Snaps the dragged box against the guides, the other elements and, on the cover, its fold and spine lines.
    const snapBox = (box: SnapRequest["box"], mode: SnapRequest["mode"]) =>
      snap.snap({
        box,
        mode,
        rotation: o.rotation,
        type: o.type,
        ox: d.ox,
        ow: d.ow,
        spec: album.spec,
        spreadWidth: scale.spreadWidth,
        spreadHeight: scale.spreadHeight,
        others: d.others,
        flip: snap.mac ? event.metaKey : event.ctrlKey,
        ...(coverLines ? { lines: coverLines } : {}),
      });
    switch (d.mode) {
      case "pan": {
        if (o.type !== "photo") return;
        const photo = photoById(album, o.photoId);
        const overflow = photo
          ? cropOverflow(orientedAspect(photo, o.rotate90), frameAspect(o.w, d.oh, d.paneAspect), o.crop.zoom)
          : { x: 0, y: 0 };
        patchLive({ crop: panCrop(o.crop, dx / o.w, dy / d.oh, overflow) });
        return;
      }
      case "move": {
        if (d.swap) {
          setTarget(d, photoFrameAt(items, pointer.px, pointer.py, o.id));
          return;
        }
        const over =
          o.type === "photo" && o.photoId !== null && !event.altKey && d.group.length === 0
            ? photoFrameAt(items, pointer.px, pointer.py, o.id)
            : undefined;
        if (over) {
          setTarget(d, over);
          snap.clear();
          patchLive({ x: o.x, y: o.y });
          return;
        }
        setTarget(d, undefined);
        const box = snapBox({ x: o.x + dx, y: o.y + dy, w: o.w, h: d.oh }, "move");
        const offX = box.x - o.x;
        const offY = box.y - o.y;
        editor.live((current) => {
          let next = updateElement(current, d.path, { x: box.x, y: box.y });
          for (const member of d.group)
            next = updateElement(next, member.path, { x: member.x + offX, y: member.y + offY });
          return next;
        });
        return;
      }
      case "rot":
        patchLive({
          rotation: rotationAt({ x: event.clientX, y: event.clientY }, d.rect, { ...o, oh: d.oh, ox: d.ox, ow: d.ow }),
        });
        return;
      case "nw":
      case "ne":
      case "sw":
      case "se": {
        const box = snapBox(cornerBox(d.mode, { x: o.x, y: o.y, w: o.w, oh: d.oh }, dx, dy), d.mode);
        patchLive(resizePatch(d.mode, d.stored, d.oh, box));
        return;
      }
      default: {
        const unknown: never = d.mode;
        return unknown;
      }
    }
  };

  const end = () => {
    const d = drag.current;
    if (!d) return;
    drag.current = null;
    if (!d.started && d.wasSelected && d.mode === "move" && d.o.type === "text") text.editText(d.path);
    if (d.started && d.target) {
      const target = d.target;
      editor.live((current) => {
        const a = findElement(current, d.path);
        const b = findElement(current, target);
        return a?.type === "photo" && b?.type === "photo" ? swapFramePhotos(current, d.path, target) : current;
      });
    }
    snap.clear();
    setSwapTarget(null);
    setDragging(false);
  };

  const onBoxDown = (event: ReactPointerEvent, item: StageItem) => {
    if (event.button === 2) return;
    const path = pathOf(spread, item);
    if (editing) {
      if (samePath(editing.path, path)) return;
      event.stopPropagation();
      text.finishEdit();
      return;
    }
    if (tool === "text" && item.element.type === "text") {
      event.stopPropagation();
      // The press would move the focus away from the typing box that opens now, which ends the typing.
      event.preventDefault();
      text.editText(path);
      return;
    }
    start(event, item, cropId === item.element.id ? "pan" : "move");
  };

  const onPageDown = (event: ReactPointerEvent, pane: Pane) => {
    event.stopPropagation();
    if (editing) {
      text.finishEdit();
      return;
    }
    if (tool === "text" && event.button === 0) {
      event.preventDefault();
      const { px, py } = pointIn(event);
      const { ox, ow } = paneFrame(pane.side);
      text.createTextAt(spread.id, pane, ((px - ox) / ow) * 100, py);
      return;
    }
    editor.setSelection(null);
    setSideOf(pane);
  };

  /** Outside the trim: the margin and the bleed zone. */
  const onAreaDown = (event: ReactPointerEvent) => {
    if (event.target instanceof Node && trim.current?.contains(event.target)) return;
    if (editing) text.finishEdit();
    else editor.setSelection(null);
  };

  const onDoubleClick = () => {
    if (!selected || !selection) return;
    if (selected.type === "photo" && selected.photoId !== null && !selected.locked) setCropId(selected.id);
    else if (selected.type === "text" && !editing) text.editText(selection);
  };

  const onBoxMenu = (event: ReactMouseEvent, item: StageItem) => {
    const path = pathOf(spread, item);
    editor.setSelection(path);
    setSideOf(item.pane);
    const { element } = item;
    const photo = element.type === "photo" ? photoById(album, element.photoId) : undefined;
    openMenu(event, elementMenu(editor, element, path, newId, text.editText, photo ? files.entries(photo, album) : []));
  };

  const onSpreadMenu = (event: ReactMouseEvent) => {
    const { px, py } = pointIn(event);
    const pane =
      spread.panes.length === 1 ? spread.panes[0] : spread.panes.find((p) => p.side === (px > 50 ? "right" : "left"));
    editor.setSelection(null);
    if (!pane) return;
    setSideOf(pane);
    const { ox, ow } = paneFrame(pane.side);
    openMenu(
      event,
      spreadMenu(
        editor,
        spread.id,
        newId,
        () => text.createTextAt(spread.id, pane, ((px - ox) / ow) * 100, py),
        removal ? { run: () => removal.request("clear", spread.id, editor), enabled: !empty } : undefined,
      ),
    );
  };

  const onWheelCrop = (event: ReactWheelEvent, item: StageItem) => {
    const element = item.element;
    if (cropId !== element.id || element.type !== "photo") return;
    event.stopPropagation();
    const zoom = Math.min(3, Math.max(1, Math.round((element.crop.zoom - event.deltaY * WHEEL_ZOOM) * 1000) / 1000));
    const path = pathOf(spread, item);
    editor.commit((current) => updateElement(current, path, { crop: { ...element.crop, zoom } }));
  };

  const editingElement = editing && samePath(editing.path, selection) ? selected : undefined;
  const shownSpread = editing
    ? {
        ...spread,
        panes: spread.panes.map((pane) => ({
          ...pane,
          elements: pane.elements.map((element) =>
            element.id === editing.path.elementId && element.type === "text" ? { ...element, text: "" } : element,
          ),
        })),
      }
    : spread;
  const a = 2 * editor.spreadIndex + 1;
  const empty = spread.panes.every((pane) => pane.elements.length === 0);
  const frameOf = (item: StageItem) => framePx(item, scale.spreadWidth, scale.spreadHeight);
  const hovered = items.find((item) => item.element.id === hoverId);
  const hoveredFrame = hovered ? frameOf(hovered) : null;
  const showHint =
    hovered?.element.type === "photo" &&
    hovered.element.photoId !== null &&
    !hovered.element.locked &&
    hovered.element.rotation === 0 &&
    cropId !== hovered.element.id &&
    !dragging &&
    !editing &&
    drops.highlight === null &&
    drops.target === null &&
    tool === "select" &&
    hoveredFrame !== null &&
    hoveredFrame.w >= HINT_MIN.width &&
    hoveredFrame.h >= HINT_MIN.height;
  // Presses on the stage prevent the browser's default, which also keeps the focus where it was: a panel field
  // typed in last would go on taking the editor's keys. A press here ends typing there, as one elsewhere would.
  const leaveOutsideField = () => {
    const active = document.activeElement;
    if (active instanceof HTMLElement && active !== document.body && !area.current?.contains(active)) active.blur();
  };

  const handlesShown =
    selectedItem !== undefined && !selectedItem.element.locked && cropId !== selectedItem.element.id && !editingElement;
  const topLabels = [
    ...(coverSession ? coverLabels(coverSession.geometry, scale.spreadWidth) : []),
    ...(guides ? sizeLabels(album, spread, scale, coverSession !== null) : []),
  ];
  // The stage centres the spread: the room above it is the label margin and whatever the spread leaves of the height.
  const roomAbove =
    scale.bleedPx + MARGIN + Math.max(0, (size.height - 2 * MARGIN - scale.spreadHeight - 2 * scale.bleedPx) / 2);

  const quickBar =
    selected?.type === "photo" &&
    selected.photoId !== null &&
    !selected.locked &&
    !dragging &&
    !editing &&
    tool === "select";
  const selectedPath = selection;

  return (
    <>
      <div
        ref={area}
        className="stage"
        onPointerDownCapture={leaveOutsideField}
        onPointerDown={onAreaDown}
        onContextMenu={onSpreadMenu}
        onDragOver={drops.area.onDragOver}
        onDragLeave={drops.area.onDragLeave}
        onDrop={drops.area.onDrop}
      >
        <div
          className="stage-box"
          style={{
            width: scale.spreadWidth + 2 * scale.bleedPx,
            height: scale.spreadHeight + 2 * scale.bleedPx,
          }}
        >
          <SpreadCanvas
            album={album}
            spread={shownSpread}
            width={scale.spreadWidth}
            bleedMm={scale.bleedMm}
            placeholders
            fixed
            className="stage-canvas"
            label={
              coverSession ? t("Bìa album: bìa sau, gáy, bìa trước") : t("Mặt mở trang {a} và {b}", { a, b: a + 1 })
            }
          />
          {guides ? (
            <StageGuides
              album={album}
              scale={scale}
              part="outer"
              foldNote={coverSession ? foldNote(coverSession.geometry) : null}
            />
          ) : null}
          <div
            ref={trim}
            className={["stage-trim", dragging ? "dragging" : "", drops.highlight ? `drop-${drops.highlight}` : ""]
              .filter(Boolean)
              .join(" ")}
            style={{ left: scale.bleedPx, top: scale.bleedPx, width: scale.spreadWidth, height: scale.spreadHeight }}
            onPointerMove={move}
            onPointerUp={end}
            onPointerCancel={end}
            onDoubleClick={onDoubleClick}
          >
            {spread.panes.map((pane) => {
              const { ox, ow } = paneFrame(pane.side);
              return (
                <div
                  key={pane.id}
                  className="stage-page"
                  data-pane={pane.id}
                  style={{ left: `${ox}%`, width: `${ow}%` }}
                  onPointerDown={(event) => onPageDown(event, pane)}
                />
              );
            })}
            {items.map((item) => {
              const { element } = item;
              const classes = [
                "stage-hit",
                element.type === "text" ? "is-text" : "",
                element.locked ? "locked" : "",
                cropId === element.id ? "cropping" : "",
                swapTarget === element.id ? "swap-target" : "",
                drops.target === element.id ? "drop-target" : "",
              ];
              const takesDrops = element.type === "photo" || (element.type === "text" && !element.locked);
              const dropHandlers = takesDrops ? drops.frame(element, pathOf(spread, item)) : null;
              return (
                <div
                  key={`${item.pane.id}/${element.id}`}
                  className={classes.filter(Boolean).join(" ")}
                  data-element={element.id}
                  style={percentBoxStyle(item)}
                  onPointerDown={(event) => onBoxDown(event, item)}
                  onContextMenu={(event) => onBoxMenu(event, item)}
                  onWheel={(event) => onWheelCrop(event, item)}
                  onDragOver={dropHandlers?.onDragOver}
                  onDragLeave={dropHandlers?.onDragLeave}
                  onDrop={dropHandlers?.onDrop}
                  onPointerEnter={element.type === "photo" ? () => setHoverId(element.id) : undefined}
                  onPointerLeave={
                    element.type === "photo" ? () => setHoverId((id) => (id === element.id ? null : id)) : undefined
                  }
                >
                  {swapTarget === element.id ? <span className="stage-drop-tag">{t("Đổi chỗ")}</span> : null}
                  {drops.target === element.id ? <span className="stage-drop-tag">{dropLabel(element)}</span> : null}
                </div>
              );
            })}
            {coverSession ? (
              <CoverGuides geometry={coverSession.geometry} safeMm={album.spec.safeMm} guides={guides} />
            ) : (
              <StageGuides album={album} scale={scale} part={guides ? "inner" : "binding"} />
            )}
            <SnapGuides guides={snap.guides} gaps={snap.gaps} scale={scale} />
            <StageTopLabels
              labels={topLabels}
              keepOff={handlesShown ? handleBoxes(frameOf(selectedItem), selectedItem.element.rotation) : []}
              bleedPx={scale.bleedPx}
              rows={labelRowsIn(roomAbove, scale.bleedPx)}
              left={-scale.bleedPx - MARGIN}
              right={scale.spreadWidth + scale.bleedPx + MARGIN}
            />
            {selectedItem && selectedPath ? (
              <SelectionFrame
                item={selectedItem}
                cropping={cropId === selectedItem.element.id}
                typing={!!editingElement}
                onHandle={(event, mode) => start(event, selectedItem, mode)}
              />
            ) : null}
            {showHint && hoveredFrame ? (
              <div
                className="stage-photo-hint"
                // Held by its lower edge at the frame's: a line that wraps in a narrow frame grows up into the photo,
                // not out below the frame where the selected photo's bar sits.
                style={{
                  left: hoveredFrame.x,
                  bottom: scale.spreadHeight - hoveredFrame.y - hoveredFrame.h,
                  width: hoveredFrame.w,
                }}
              >
                {t("Bấm đúp để dời, phóng ảnh trong ô")}
              </div>
            ) : null}
            {quickBar && selectedItem && selectedPath && selected?.type === "photo" ? (
              <PhotoQuickBar
                frame={frameOf(selectedItem)}
                rotation={selected.rotation}
                area={{ width: scale.spreadWidth, height: scale.spreadHeight }}
                cropping={cropId === selected.id}
                flipped={selected.flipX === true}
                onCrop={() => setCropId((id) => (id === selected.id ? null : selected.id))}
                onReset={() => editor.commit((current) => updateElement(current, selectedPath, { crop: resetCrop() }))}
                onFlip={() =>
                  editor.commit((current) => updateElement(current, selectedPath, flipPhotoPatch(selected)))
                }
                onRotate={() =>
                  editor.commit((current) => updateElement(current, selectedPath, rotatePhotoPatch(selected)))
                }
                onRemove={() => {
                  setCropId(null);
                  editor.commit((current) => updateElement(current, selectedPath, { photoId: null }));
                }}
                element={selected}
                onAdjust={(patch) => editor.commit((current) => updateElement(current, selectedPath, patch))}
              />
            ) : null}
            {editingElement?.type === "text" && selectedItem ? (
              <TextEditor
                element={editingElement}
                left={selectedItem.ox + (editingElement.x * selectedItem.ow) / 100}
                top={editingElement.y}
                width={(editingElement.w * selectedItem.ow) / 100}
                paneWidthPx={(selectedItem.ow / 100) * scale.spreadWidth}
                onType={text.type}
                onFinish={text.finishEdit}
              />
            ) : null}
            <div className="stage-hints" aria-live="polite">
              {tool === "text" && !editing ? (
                <p>{t("Bấm vào trang để gõ chữ · Bấm vào chữ có sẵn để sửa · Esc để thôi")}</p>
              ) : null}
              {cropId !== null ? (
                <p>
                  {t("Kéo hoặc bấm phím mũi tên để căn ảnh trong khung · Lăn chuột hoặc + / − để phóng · Esc để xong")}
                </p>
              ) : null}
              {drops.highlight ? <p>{dropHint(drops.highlight)}</p> : null}
              {empty && drops.highlight === null ? (
                <p>
                  <strong>{t("Mặt này còn trống")}</strong>{" "}
                  {t("Kéo một hoặc nhiều ảnh từ cột ảnh bên trái thả vào đây, máy tự chọn bố cục hợp số ảnh.")}
                </p>
              ) : null}
            </div>
          </div>
        </div>
        {menu}
        {files.dialog}
      </div>
    </>
  );
}

/** An element's box in percent of the spread, turned as the element is: its hit area and its outline. */
function percentBoxStyle(item: StageItem): CSSProperties {
  const box = framePx(item, 100, 100);
  const { rotation } = item.element;
  return {
    left: `${box.x}%`,
    top: `${box.y}%`,
    width: `${box.w}%`,
    height: `${box.h}%`,
    transform: rotation ? `rotate(${rotation}deg)` : undefined,
  };
}

interface SelectionFrameProps {
  readonly item: StageItem;
  readonly cropping: boolean;
  readonly typing: boolean;
  onHandle(event: ReactPointerEvent, mode: DragMode): void;
}

/** The selected element's outline, with corner and rotation handles while it can be changed. */
function SelectionFrame({ item, cropping, typing, onHandle }: SelectionFrameProps) {
  const { element } = item;
  const handles = !element.locked && !cropping && !typing;
  return (
    <div className={cropping ? "stage-selection cropping" : "stage-selection"} style={percentBoxStyle(item)}>
      {handles
        ? [
            ...HANDLES.map((handle) => (
              <span
                key={handle}
                className={`stage-handle h-${handle}`}
                data-handle={handle}
                onPointerDown={(event) => onHandle(event, handle)}
              />
            )),
            <span
              key="rot"
              className="stage-handle h-rot"
              data-handle="rot"
              title={t("Kéo để xoay")}
              onPointerDown={(event) => onHandle(event, "rot")}
            />,
          ]
        : null}
    </div>
  );
}
