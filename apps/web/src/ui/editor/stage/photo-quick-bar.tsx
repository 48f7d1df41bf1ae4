import type { PhotoElement, SnapBox } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useLayoutEffect, useRef, useState } from "react";
import { IconButton } from "../../kit/icon-button";
import { ColorIcon, CropIcon, FlipXIcon, RemovePhotoIcon, ResetIcon, Rotate } from "../../kit/icons";
import { PhotoAdjustPopover } from "../inspector/photo-adjust-popover";
import { DEFAULT_BAR, quickBarPlace, rotatedFrame } from "./stage-geometry";

export interface PhotoQuickBarProps {
  /** The selected photo's frame in px of the trim, unrotated. */
  readonly frame: SnapBox;
  readonly rotation: number;
  readonly area: { readonly width: number; readonly height: number };
  readonly cropping: boolean;
  readonly flipped: boolean;
  onCrop(): void;
  onReset(): void;
  onFlip(): void;
  onRotate(): void;
  onRemove(): void;
  /** The selected photo, whose colours the popover adjusts. */
  readonly element: PhotoElement;
  /** One colour change, one undo step. */
  onAdjust(patch: Partial<PhotoElement>): void;
}

const stop = (event: { stopPropagation(): void }) => event.stopPropagation();

/** A small bar over the selected photo, placed around its turned bounds. */
export function PhotoQuickBar(props: PhotoQuickBarProps) {
  const bar = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<{ width: number; height: number }>(DEFAULT_BAR);
  const colorsButton = useRef<HTMLDivElement>(null);
  // Open for one photo: selecting another closes it.
  const [colorsFor, setColorsFor] = useState<string | null>(null);
  const colorsOpen = colorsFor === props.element.id;

  useLayoutEffect(() => {
    const node = bar.current;
    if (!node) return;
    const measure = () => {
      const { width, height } = node.getBoundingClientRect();
      if (width > 0 && height > 0)
        setSize((last) => (last.width === width && last.height === height ? last : { width, height }));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(node);
    return () => observer.disconnect();
  }, []);

  const place = quickBarPlace(rotatedFrame(props.frame, props.rotation), size, props.area);
  return (
    <>
      <div
        ref={bar}
        className="photo-quick-bar"
        role="toolbar"
        aria-label={t("Công cụ cho ảnh đang chọn")}
        data-place={place.where}
        style={{ left: place.left, top: place.top }}
        onPointerDown={stop}
        onDoubleClick={stop}
        onContextMenu={stop}
      >
        <IconButton
          icon={CropIcon}
          size="sm"
          label={props.cropping ? t("Xong căn ảnh") : t("Căn ảnh trong ô")}
          short={t("Căn ảnh")}
          active={props.cropping}
          onClick={props.onCrop}
        />
        <IconButton
          icon={ResetIcon}
          size="sm"
          label={t("Đặt lại khung cắt")}
          short={t("Đặt lại")}
          onClick={props.onReset}
        />
        <IconButton icon={FlipXIcon} size="sm" label={t("Lật ngang")} pressed={props.flipped} onClick={props.onFlip} />
        <IconButton icon={Rotate} size="sm" label={t("Xoay ảnh 90°")} short={t("Xoay ảnh")} onClick={props.onRotate} />
        <div ref={colorsButton} className="photo-quick-slot">
          <IconButton
            icon={ColorIcon}
            size="sm"
            label={t("Chỉnh màu ảnh")}
            short={t("Chỉnh màu")}
            active={colorsOpen}
            onClick={() => setColorsFor(colorsOpen ? null : props.element.id)}
          />
        </div>
        <IconButton
          icon={RemovePhotoIcon}
          size="sm"
          label={t("Bỏ ảnh khỏi ô")}
          short={t("Bỏ ảnh")}
          onClick={props.onRemove}
        />
      </div>
      {colorsOpen ? (
        <PhotoAdjustPopover
          element={props.element}
          onPatch={props.onAdjust}
          bar={{
            left: place.left,
            top: place.top,
            width: size.width,
            height: size.height,
            above: place.where === "above",
          }}
          area={props.area}
          toggleRef={colorsButton}
          onClose={() => setColorsFor(null)}
        />
      ) : null}
    </>
  );
}
