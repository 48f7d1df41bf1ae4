import {
  CROP_ZOOM_MAX,
  CROP_ZOOM_MIN,
  cropOverflow,
  effectivePpi,
  flipPhotoPatch,
  frameAspect,
  frameSizeMm,
  orientedAspect,
  photoById,
  quarterTurns,
  rotatePhotoPatch,
  sharpness,
  type FrameShape,
  type PhotoElement,
  type Sharpness,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import {
  Blur,
  Border,
  FlipXIcon,
  Grayscale,
  Move,
  PhotoZoom,
  Polaroid,
  Rotate,
  Shadow,
  ShapeArch,
  ShapeCircle,
  ShapeDiamond,
  ShapeRect,
  type IconType,
} from "../../kit/icons";
import { kbd } from "../../shortcuts";
import type { ElementView } from "./element-view";
import { PhotoAdjustControls } from "./photo-adjust-controls";
import { Section, SliderRow, ToggleRow } from "./property-controls";

/** Below this the photo does not reach past the frame along an axis. */
const NO_OVERFLOW = 0.001;

const SHAPES: readonly { readonly shape: FrameShape; readonly icon: IconType; readonly label: string }[] = [
  { shape: "rect", icon: ShapeRect, label: "Khung chữ nhật" },
  { shape: "arch", icon: ShapeArch, label: "Khung vòm" },
  { shape: "circle", icon: ShapeCircle, label: "Khung tròn" },
  { shape: "diamond", icon: ShapeDiamond, label: "Khung kim cương" },
];

const SHARPNESS_TEXT: Readonly<Record<Sharpness, string>> = {
  good: "Đủ nét để in",
  soft: "Hơi thiếu nét",
  poor: "Không đủ nét",
};

export function SharpnessBadge({ ppi }: { readonly ppi: number }) {
  const level = sharpness(ppi);
  return (
    <p className={level === "good" ? "insp-badge" : "insp-badge warn"} role={level === "good" ? undefined : "alert"}>
      {t(SHARPNESS_TEXT[level])} · {ppi} PPI
    </p>
  );
}

/** The badge, or the frame's hint, at the top of a photo's properties. */
export function PhotoStatus({ album, spec, paneWidth, element }: ElementView<PhotoElement>) {
  const photo = photoById(album, element.photoId);
  if (element.photoId === null)
    return <p className="insp-hint">{t("Ô trống: bấm hoặc kéo một ảnh ở cột ảnh bên trái vào ô.")}</p>;
  const size = frameSizeMm(spec, paneWidth > spec.pageWidthMm, element);
  return (
    <>
      {photo && element.blur === 0 ? (
        <SharpnessBadge
          ppi={effectivePpi(photo, size.width, size.height, element.crop.zoom, quarterTurns(element.rotate90))}
        />
      ) : null}
      <p className="insp-hint">
        {t("Bấm một ảnh ở cột ảnh bên trái để thay ảnh trong ô này. Kéo ảnh đè lên ô khác để đổi chỗ hai ảnh.")}
      </p>
    </>
  );
}

export function PhotoSections(view: ElementView<PhotoElement>) {
  const { album, element, patch, paneAspect } = view;
  const photo = photoById(album, element.photoId);
  const overflow = photo
    ? cropOverflow(
        orientedAspect(photo, element.rotate90),
        frameAspect(element.w, element.h, paneAspect),
        element.crop.zoom,
      )
    : { x: 0, y: 0 };
  const crop = element.crop;
  const turned = quarterTurns(element.rotate90) !== 0;
  return (
    <>
      <Section title={t("Khung ảnh")}>
        <ToggleRow
          label={t("Dáng khung")}
          toggles={SHAPES.map(({ shape, icon, label }) => ({
            icon,
            label: t(label),
            on: element.shape === shape,
            onToggle: () => patch({ shape }),
          }))}
        />
        <ToggleRow
          toggles={[
            {
              icon: Border,
              label: t("Viền trắng"),
              on: element.border > 0,
              onToggle: () => patch({ border: element.border > 0 ? 0 : 0.9, polaroid: false }),
            },
            {
              icon: Polaroid,
              label: t("Kiểu ảnh lấy liền"),
              on: element.polaroid,
              onToggle: () => patch({ polaroid: !element.polaroid, border: 0 }),
            },
            {
              icon: Shadow,
              label: t("Đổ bóng"),
              on: element.shadow,
              onToggle: () => patch({ shadow: !element.shadow }),
            },
            {
              icon: Grayscale,
              label: t("Ảnh đen trắng"),
              on: element.grayscale,
              onToggle: () => patch({ grayscale: !element.grayscale }),
            },
            {
              icon: FlipXIcon,
              label: t("Lật ngang"),
              on: element.flipX === true,
              onToggle: () => patch(flipPhotoPatch(element)),
            },
            { icon: Rotate, label: t("Xoay ảnh 90°"), on: turned, onToggle: () => patch(rotatePhotoPatch(element)) },
          ]}
        />
      </Section>
      <Section title={t("Cắt ảnh trong ô")}>
        <SliderRow
          icon={Move}
          label={t("Dời ngang")}
          shown={`${Math.round(crop.x)}%`}
          value={crop.x}
          min={0}
          max={100}
          onChange={(x) => patch({ crop: { ...crop, x } })}
          disabledNote={
            overflow.x < NO_OVERFLOW ? t("Ảnh vừa khít bề ngang ô, phóng ảnh lên để dời ngang được.") : undefined
          }
        />
        <SliderRow
          icon={Move}
          label={t("Dời dọc")}
          shown={`${Math.round(crop.y)}%`}
          value={crop.y}
          min={0}
          max={100}
          onChange={(y) => patch({ crop: { ...crop, y } })}
          disabledNote={
            overflow.y < NO_OVERFLOW ? t("Ảnh vừa khít bề dọc ô, phóng ảnh lên để dời dọc được.") : undefined
          }
        />
        <SliderRow
          icon={PhotoZoom}
          label={t("Phóng ảnh")}
          shown={`${Math.round(crop.zoom * 100)}%`}
          value={crop.zoom}
          min={CROP_ZOOM_MIN}
          max={CROP_ZOOM_MAX}
          step={0.05}
          onChange={(zoom) => patch({ crop: { ...crop, zoom } })}
        />
        <p className="insp-hint">
          {kbd(
            t(
              "Phím tắt: mũi tên dời ảnh (giữ Shift để dời nhanh), + / − phóng, 0 đặt lại. Alt + mũi tên dời cả khung.",
            ),
          )}
        </p>
      </Section>
      <Section title={t("Hiệu ứng")}>
        <SliderRow
          icon={Blur}
          label={t("Làm nhoè")}
          shown={element.blur === 0 ? "0" : element.blur.toFixed(1)}
          value={element.blur}
          min={0}
          max={3}
          step={0.1}
          onChange={(blur) => patch({ blur })}
        />
        <PhotoAdjustControls element={element} onPatch={patch} />
      </Section>
    </>
  );
}
