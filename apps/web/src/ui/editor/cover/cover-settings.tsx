import {
  addCoverWindow,
  DEFAULT_FOIL,
  FOIL_COLORS,
  FOIL_HEX,
  foilHex,
  LEAF_LIMITS,
  MATERIAL_SWATCHES,
  MATERIAL_TYPES,
  setCoverFoil,
  setCoverKind,
  setCoverMaterial,
  SPINE_LIMITS,
  WRAP_LIMITS,
  type CoverKind,
  type CoverMaterial,
  type CoverMaterialType,
  type FoilColor,
  type Limits,
} from "@quilmora/domain";
import { fmtNumber, libraryName, t } from "@quilmora/i18n";
import { coverTemplateById } from "@quilmora/library";
import { useId, useRef, useState } from "react";
import { Link } from "react-router";
import { useServices } from "../../app-context";
import type { EditorApi } from "../editor-types";
import { Section } from "../inspector/property-controls";
import { AlbumInfoSection } from "../text-panels/album-info-section";
import { cmText } from "./cover-guides";
import { CoverTemplatesDialog } from "./cover-templates";
import type { CoverMode, CoverSession } from "./use-cover-mode";

const KINDS: readonly { kind: CoverKind; name: string; note: string }[] = [
  { kind: "photo", name: "Bìa in ảnh", note: "In cả tấm bìa, bọc lên bìa cứng." },
  {
    kind: "material",
    name: "Bìa da, vải",
    note: "Ô cửa sổ đặt ảnh, chữ ép kim. Xuất ảnh cửa sổ, khuôn ép kim và phiếu quy cách cho xưởng.",
  },
  { kind: "acrylic", name: "Bìa mica", note: "Ảnh in dưới tấm mica ở bìa trước; gáy, bìa sau bọc da, chữ ép kim." },
];

/** Material names; linen keeps its Vietnamese name in both languages, as workshops call it. */
export function materialName(type: CoverMaterialType): string {
  switch (type) {
    case "leather":
      return t("Da");
    case "linen":
      return "Vải lanh";
    case "velvet":
      return t("Nhung");
    default: {
      const never: never = type;
      return never;
    }
  }
}

const FOIL_NAMES: Readonly<Record<FoilColor, string>> = {
  gold: "Kim vàng",
  silver: "Kim bạc",
  rose: "Vàng hồng",
  copper: "Đồng",
  black: "Đen",
  white: "Trắng",
  blind: "Ép chìm",
};

export const foilName = (foil: FoilColor): string => t(FOIL_NAMES[foil]);

/** Millimetres with at most one decimal, in the interface's number format. */
const mmText = (mm: number) => fmtNumber(Math.round(mm * 10) / 10);

const clampTo = (value: number, { min, max }: Limits) => Math.min(max, Math.max(min, value));

export interface MmFieldProps {
  readonly label: string;
  readonly value: number;
  readonly limits: Limits;
  readonly step: number;
  readonly cover: CoverMode;
  /** The settings patch for a typed value, already held to the limits. */
  readonly patch: (value: number) => Parameters<CoverMode["liveSettings"]>[0];
}

/** A millimetre field: the cover follows while typing, and one typing session is one undo step. */
export function MmField({ label, value, limits, step, cover, patch }: MmFieldProps) {
  const id = useId();
  const [draft, setDraft] = useState<string | null>(null);
  const begun = useRef(false);
  const shown = draft ?? String(Math.round(value * 100) / 100);
  return (
    <div className="insp-row insp-number">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        type="number"
        min={limits.min}
        max={limits.max}
        step={step}
        value={shown}
        onFocus={() => {
          begun.current = false;
        }}
        onChange={(event) => {
          const text = event.target.value;
          setDraft(text);
          if (text.trim() === "") return;
          const typed = Number(text);
          if (!Number.isFinite(typed)) return;
          if (!begun.current) {
            begun.current = true;
            cover.beginSettings();
          }
          cover.liveSettings(patch(clampTo(typed, limits)));
        }}
        onBlur={() => {
          begun.current = false;
          setDraft(null);
        }}
      />
      <span className="insp-unit">mm</span>
    </div>
  );
}

function Facts({ session, bleedMm }: { session: CoverSession; bleedMm: number }) {
  const g = session.geometry;
  const template = coverTemplateById(session.cover.templateId);
  return (
    <dl className="insp-facts">
      <dt>{t("Cỡ tấm bìa")}</dt>
      <dd>{`${cmText(g.widthMm)} × ${cmText(g.heightMm)} cm`}</dd>
      <dt>{t("Bìa trước, bìa sau")}</dt>
      <dd>{`${cmText(g.pageWidthMm)} × ${cmText(g.pageHeightMm)} cm`}</dd>
      <dt>{t("Gáy")}</dt>
      <dd>{`${mmText(g.spineMm)} mm`}</dd>
      {bleedMm > 0 ? (
        <>
          <dt>{t("Vùng xén")}</dt>
          <dd>{t("{n} mm mỗi cạnh", { n: mmText(bleedMm) })}</dd>
        </>
      ) : null}
      {template ? (
        <>
          <dt>{t("Mẫu bìa")}</dt>
          <dd>{libraryName(template.name)}</dd>
        </>
      ) : null}
    </dl>
  );
}

/** The cover's kind, and for leather, fabric and acrylic covers their material, foil and windows. */
export function CoverMaterialSection({ cover, session }: { cover: CoverMode; session: CoverSession }) {
  const { id: newId } = useServices();
  const group = useId();
  const { kind } = session.cover;
  const material: CoverMaterial | undefined = session.cover.material;
  const foil = session.cover.foil ?? DEFAULT_FOIL;
  return (
    <Section title={t("Loại bìa")}>
      <div className="cover-kinds" role="radiogroup" aria-label={t("Loại bìa")}>
        {KINDS.map((entry) => (
          <label key={entry.kind}>
            <input
              type="radio"
              name={group}
              checked={kind === entry.kind}
              onChange={() => cover.commitBook((album) => setCoverKind(album, entry.kind))}
            />
            <span>
              {t(entry.name)}
              <small>{t(entry.note)}</small>
            </span>
          </label>
        ))}
      </div>
      {kind !== "photo" && material ? (
        <>
          <h4 className="insp-title">{t("Chất liệu")}</h4>
          <div className="insp-row" role="group" aria-label={t("Chất liệu")}>
            {MATERIAL_TYPES.map((type) => (
              <button
                key={type}
                type="button"
                className="btn btn-small"
                aria-pressed={material.type === type}
                onClick={() => cover.commitBook((album) => setCoverMaterial(album, { ...material, type }))}
              >
                {materialName(type)}
              </button>
            ))}
          </div>
          <h4 className="insp-title">{t("Màu chất liệu")}</h4>
          <div className="cover-swatches" role="group" aria-label={t("Màu chất liệu")}>
            {MATERIAL_SWATCHES.map((swatch) => (
              <button
                key={swatch.color}
                type="button"
                className="cover-swatch"
                style={{ background: swatch.color }}
                aria-label={t(swatch.name)}
                data-tip={t(swatch.name)}
                aria-pressed={material.color.toUpperCase() === swatch.color}
                onClick={() =>
                  cover.commitBook((album) => setCoverMaterial(album, { ...material, color: swatch.color }))
                }
              />
            ))}
          </div>
          <h4 className="insp-title">{t("Màu ép kim")}</h4>
          <div className="cover-swatches" role="group" aria-label={t("Màu ép kim")}>
            {FOIL_COLORS.map((each) => (
              <button
                key={each}
                type="button"
                className="cover-swatch"
                style={{ background: each === "blind" ? foilHex(each, material) : FOIL_HEX[each] }}
                aria-label={foilName(each)}
                data-tip={foilName(each)}
                aria-pressed={foil === each}
                onClick={() => cover.commitBook((album) => setCoverFoil(album, each))}
              />
            ))}
          </div>
          <p className="insp-hint">
            {t("Màu ép kim: {name}. Chữ, mẫu chữ trên bìa được ép kim; màu trên màn hình gần đúng.", {
              name: foilName(foil),
            })}
          </p>
          {kind === "material" ? (
            <>
              <button
                type="button"
                className="btn insp-wide"
                onClick={() => cover.commitBook((album) => addCoverWindow(album, newId))}
              >
                {t("Thêm cửa sổ ảnh")}
              </button>
              <p className="insp-hint">
                {t(
                  "Mỗi ô ảnh ở bìa trước là một cửa sổ: xưởng cắt ô trên da và đặt ảnh in vào. Kéo ảnh từ cột ảnh bên trái thả vào ô.",
                )}
              </p>
            </>
          ) : null}
        </>
      ) : null}
    </Section>
  );
}

function SpineSection({ cover, session }: { cover: CoverMode; session: CoverSession }) {
  const automatic = session.cover.spineMm === undefined;
  const check = useId();
  return (
    <Section title={t("Gáy")}>
      <div className="insp-row">
        <input
          id={check}
          type="checkbox"
          checked={automatic}
          onChange={() => cover.setCoverSettings({ spineMm: automatic ? session.geometry.spineMm : null })}
        />
        <label htmlFor={check}>{t("Tự tính theo số trang ({n} trang)", { n: session.pages })}</label>
      </div>
      {automatic ? (
        <>
          <MmField
            label={t("Độ dày một tờ")}
            value={session.cover.leafThicknessMm}
            limits={LEAF_LIMITS}
            step={0.05}
            cover={cover}
            patch={(leafThicknessMm) => ({ leafThicknessMm })}
          />
          <p className="insp-hint">
            {t("Gáy = số tờ × độ dày một tờ + 4 mm bìa cứng. Thêm, bớt trang là gáy tự đổi, chữ trên gáy tự căn giữa.")}
          </p>
        </>
      ) : (
        <>
          <MmField
            label={t("Bề dày gáy")}
            value={session.geometry.spineMm}
            limits={SPINE_LIMITS}
            step={0.5}
            cover={cover}
            patch={(spineMm) => ({ spineMm })}
          />
          <p className="insp-hint">
            {t("Gáy tự tính theo số trang là {n} mm. Đặt theo số xưởng in báo nếu khác.", {
              n: mmText(session.autoSpineMm),
            })}
          </p>
        </>
      )}
    </Section>
  );
}

/** The right column in cover mode with nothing selected. */
export function CoverSettings({ editor }: { readonly editor: EditorApi }) {
  const [choosing, setChoosing] = useState(false);
  const cover = editor.cover;
  const session = cover?.session;
  const book = editor.book;
  if (!cover || !session || !book) return null;
  return (
    <div className="insp-page cover-settings">
      <h2 className="insp-head">{t("Bìa album")}</h2>
      <Facts session={session} bleedMm={book.spec.bleedMm} />
      <button type="button" className="btn insp-wide" onClick={() => setChoosing(true)}>
        {t("Đổi mẫu bìa")}
      </button>
      <CoverMaterialSection cover={cover} session={session} />
      <SpineSection cover={cover} session={session} />
      <Section title={t("Gấp mép")}>
        <MmField
          label={t("Gấp mép mỗi cạnh")}
          value={session.cover.wrapMm}
          limits={WRAP_LIMITS}
          step={1}
          cover={cover}
          patch={(wrapMm) => ({ wrapMm })}
        />
        <p className="insp-hint">
          {t("0 mm: bìa in dán phẳng lên bìa cứng. Bìa bọc gấp mép thường 15–20 mm, hỏi xưởng in số chính xác.")}
        </p>
      </Section>
      <AlbumInfoSection editor={editor} />
      <p className="insp-hint">
        {t("Bấm vào ảnh hoặc chữ trên bìa để chỉnh. Chữ trên gáy là khối chữ xoay 90°, sửa nội dung ở cột này.")}
      </p>
      <div className="cover-actions">
        <button type="button" className="btn" onClick={cover.closeCover}>
          {t("Về các trang")}
        </button>
        <Link className="btn" to={`/album/${book.id}/xuat`}>
          {t("Xuất bìa")}
        </Link>
        <button type="button" className="btn btn-danger" onClick={cover.deleteCover}>
          {t("Xoá bìa")}
        </button>
      </div>
      {choosing ? <CoverTemplatesDialog editor={editor} onClose={() => setChoosing(false)} /> : null}
    </div>
  );
}
