import {
  applyCoverTemplate,
  COVER_STYLES,
  coverPhotoIds,
  coverTemplatePhotoCount,
  coverView,
  varsForDisplay,
  type Album,
  type CoverStyle,
  type CoverTemplate,
} from "@quilmora/domain";
import { libraryName, t } from "@quilmora/i18n";
import { COVER_STYLE_LABELS, filterCoverTemplates, MANY_PHOTOS } from "@quilmora/library";
import { memo, useEffect, useId, useMemo, useRef, useState } from "react";
import { Modal } from "../../kit/modal";
import { kbd } from "../../shortcuts";
import { useNearViewport } from "../../views/use-near-viewport";
import { useSpreadDrawing } from "../../views/use-spread-drawing";
import type { EditorApi } from "../editor-types";
import { coverThumbQueue } from "./thumb-queue";
import { coverDefaults } from "./use-cover-mode";
import "./cover.css";

/**
 * The album the previews are built from. A new one only when what a preview shows can change (photos, names,
 * page size, page count, the cover's size settings or the photos on it), not while an element is dragged.
 */
function usePreviewBase(book: Album): Album {
  const cover = book.cover;
  const key = JSON.stringify([
    book.spec,
    book.spreads.length,
    cover?.spineMm,
    cover?.wrapMm,
    cover?.leafThicknessMm,
    coverPhotoIds(book),
  ]);
  const [base, setBase] = useState({ key, photos: book.photos, vars: book.vars, album: book });
  const same = base.key === key && base.photos === book.photos && base.vars === book.vars;
  if (!same) setBase({ key, photos: book.photos, vars: book.vars, album: book });
  return same ? base.album : book;
}

/** The album with the template applied, seen through its cover; temporary ids "cvp1", "cvp2", … */
export function previewCover(base: Album, template: CoverTemplate, defaults: Readonly<Record<string, string>>) {
  let next = 0;
  return coverView(applyCoverTemplate(base, template, () => `cvp${(next += 1)}`, defaults));
}

interface CoverThumbProps {
  readonly base: Album;
  readonly template: CoverTemplate;
  /** CSS width of the cell. */
  readonly width: number;
}

/** One template on the album's own cover: built and drawn through the shared frame queue once near the view. */
export const CoverThumb = memo(function CoverThumb({ base, template, width }: CoverThumbProps) {
  const ref = useRef<HTMLCanvasElement>(null);
  const near = useNearViewport(ref);
  const [view, setView] = useState<Album | null>(null);
  useEffect(() => {
    if (!near) return;
    const defaults = coverDefaults();
    return coverThumbQueue.add(() => setView(previewCover(base, template, defaults)));
  }, [near, base, template]);
  const vars = useMemo(() => varsForDisplay(base.vars), [base.vars]);
  const sheetWidth = view ? 2 * view.spec.pageWidthMm : 2;
  const sheetHeight = view ? view.spec.pageHeightMm : 1;
  useSpreadDrawing(ref, {
    spread: view?.spreads[0] ?? null,
    spreadWidth: sheetWidth,
    spreadHeight: sheetHeight,
    bleed: 0,
    cssPerUnit: width / sheetWidth,
    part: "spread",
    placeholders: true,
    vars,
  });
  const aspect = base.cover ? coverAspect(base) : 2;
  return <canvas ref={ref} style={{ width, height: width / aspect }} aria-hidden="true" />;
});

/** Width over height of the cover sheet as it is now. */
function coverAspect(album: Album): number {
  const shown = coverView(album);
  return shown ? (2 * shown.spec.pageWidthMm) / shown.spec.pageHeightMm : 2;
}

const PHOTO_CHOICES = [null, 0, 1, 2, 3, MANY_PHOTOS] as const;

function photoChipText(photos: number | null): { shown: string; read: string } {
  if (photos === null) return { shown: t("Tất cả"), read: t("Tất cả") };
  if (photos === 0) return { shown: "0", read: t("Không có ảnh") };
  if (photos >= MANY_PHOTOS) return { shown: `${MANY_PHOTOS}+`, read: t("Từ 4 ảnh") };
  return { shown: String(photos), read: t("{n} ảnh", { n: photos }) };
}

export function applyLabel(template: CoverTemplate): string {
  const name = libraryName(template.name);
  const n = coverTemplatePhotoCount(template);
  return n === 0 ? t("Áp mẫu bìa {name}, không có ảnh", { name }) : t("Áp mẫu bìa {name}, {n} ảnh", { name, n });
}

export interface CoverTemplateGridProps {
  readonly editor: EditorApi;
  /** CSS width of one thumbnail. */
  readonly cell: number;
  readonly columns: number;
  readonly onChosen?: () => void;
}

/** The library's cover templates on the album's own photos and names, filtered by style and photo count. */
export function CoverTemplateGrid({ editor, cell, columns, onChosen }: CoverTemplateGridProps) {
  const [style, setStyle] = useState<CoverStyle | null>(null);
  const [photos, setPhotos] = useState<number | null>(null);
  const styleId = useId();
  const book = editor.book;
  if (!book || !editor.cover) return null;
  const cover = editor.cover;
  const list = filterCoverTemplates(style, photos);
  const current = book.cover?.templateId;
  return (
    <div className="cover-browser">
      <div className="cover-filters">
        <label htmlFor={styleId}>{t("Phong cách bìa")}</label>
        <select
          id={styleId}
          value={style ?? ""}
          onChange={(event) => setStyle(event.target.value === "" ? null : (event.target.value as CoverStyle))}
        >
          <option value="">{t("Mọi phong cách")}</option>
          {COVER_STYLES.map((each) => (
            <option key={each} value={each}>
              {libraryName(COVER_STYLE_LABELS[each])}
            </option>
          ))}
        </select>
        <div role="group" aria-label={t("Số ảnh")} className="cover-filters">
          {PHOTO_CHOICES.map((choice) => {
            const text = photoChipText(choice);
            return (
              <button
                key={String(choice)}
                type="button"
                className="btn btn-small"
                aria-pressed={photos === choice}
                aria-label={text.read}
                onClick={() => setPhotos(choice)}
              >
                {text.shown}
              </button>
            );
          })}
        </div>
      </div>
      {list.length === 0 ? (
        <p className="insp-hint">{t("Chưa có mẫu bìa nào hợp bộ lọc này.")}</p>
      ) : (
        <PreviewCards
          book={book}
          list={list}
          current={current}
          cell={cell}
          columns={columns}
          onChoose={(template) => {
            cover.applyTemplate(template);
            onChosen?.();
          }}
        />
      )}
    </div>
  );
}

function PreviewCards({
  book,
  list,
  current,
  cell,
  columns,
  onChoose,
}: {
  book: Album;
  list: readonly CoverTemplate[];
  current: string | undefined;
  cell: number;
  columns: number;
  onChoose: (template: CoverTemplate) => void;
}) {
  const base = usePreviewBase(book);
  return (
    <div className="cover-grid" style={{ gridTemplateColumns: `repeat(${columns}, ${cell}px)` }}>
      {list.map((template) => {
        const n = coverTemplatePhotoCount(template);
        return (
          <button
            key={template.id}
            type="button"
            className="cover-card"
            aria-pressed={template.id === current}
            aria-label={applyLabel(template)}
            onClick={() => onChoose(template)}
          >
            <CoverThumb base={base} template={template} width={cell - 10} />
            <span>{libraryName(template.name)}</span>
            <small>{n === 0 ? t("Không có ảnh") : t("{n} ảnh", { n })}</small>
          </button>
        );
      })}
    </div>
  );
}

/** The layout tab's column in cover mode. */
export function CoverTemplatesPanel({ editor }: { readonly editor: EditorApi }) {
  return (
    <section className="cover-templates-panel" aria-label={t("Mẫu bìa")}>
      <h2 className="panel-title">{t("Mẫu bìa")}</h2>
      <CoverTemplateGrid editor={editor} cell={260} columns={1} />
    </section>
  );
}

/** "Đổi mẫu bìa": three columns of larger previews; closes after a choice. */
export function CoverTemplatesDialog({
  editor,
  onClose,
}: {
  readonly editor: EditorApi;
  readonly onClose: () => void;
}) {
  const heading = useId();
  return (
    <Modal onClose={onClose} labelledBy={heading} className="cover-dialog">
      <div className="dialog-head">
        <h2 id={heading}>{t("Đổi mẫu bìa")}</h2>
        <button type="button" className="btn" onClick={onClose}>
          {t("Đóng")}
        </button>
      </div>
      <p className="insp-hint">
        {kbd(
          t(
            "Ảnh thu nhỏ dùng ảnh và tên của album này. Đổi mẫu vẫn giữ ảnh đang có trên bìa; bấm Ctrl + Z để quay lại.",
          ),
        )}
      </p>
      <CoverTemplateGrid editor={editor} cell={340} columns={3} onChosen={onClose} />
    </Modal>
  );
}
