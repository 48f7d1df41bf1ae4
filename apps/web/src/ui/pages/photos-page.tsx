import type { PickedPhoto } from "@quilmora/application";
import {
  applyPhotoAnalysis,
  emptyFrames,
  fillEmptyFrames,
  photoUseCounts,
  removePhoto,
  setPhotoFavorite,
  sortByTime,
  suggestedPageCount,
  usedPhotoIds,
  type Album,
  type PhotoRef,
} from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { SelectionImportDialog } from "../varsheen/selection-import-dialog";
import { ClientNotesToggle, VarsheenPhotoMarks, varsheenPhotoNote } from "../varsheen/photo-marks";
import { VarsheenHostNotes, type ArrivalLayout } from "../varsheen/varsheen-host";
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type DragEvent,
  type MutableRefObject,
} from "react";
import { Link, useNavigate, useParams } from "react-router";
import { useServices, useSession } from "../app-context";
import { AlbumNotOpen } from "../errors/album-missing";
import { AlbumSteps } from "../kit/album-steps";
import { AnimatedIcon } from "../kit/animated-icon";
import { ConfirmDialog } from "../kit/confirm-dialog";
import { AutoLayout, Close, FillTemplateIcon, PhotoIcon, StarIcon, Upload, VarsheenImportIcon } from "../kit/icons";
import { AppHeader } from "../menu/menu-bar";
import { PageMeta } from "../kit/page-meta";
import { useToast } from "../kit/toast";
import { useAlbum } from "../use-album";
import { PhotoThumb } from "../views/photo-thumb";
import { PhotoViewer } from "../views/photo-viewer";
import { autoLayoutProps, layOutWholeAlbum, STYLE_NAMES, styleLabel } from "../photos/auto-layout-run";
import { AutoRunNote, type AutoRun } from "../photos/auto-run-note";
import { MissingOriginalsBar } from "../photos/missing-originals-bar";
import { SmartLayoutPanel } from "../photos/smart-layout-panel";
import { useEditedPhotoSync } from "../photos/use-edited-photo-sync";
import { usePhotoAnalysis } from "../photos/use-photo-analysis";
import { AlbumImportNotes } from "../photos/import-leftovers-note";
import { useImportLeftovers } from "../photos/use-import-leftovers";
import { usePhotoImport } from "../photos/use-photo-import";
import { useSmartLayoutChoice } from "../photos/use-smart-layout-choice";
import { YearbookPanel } from "../photos/yearbook-panel";
import {
  activeFilter,
  filterChips,
  fillMessage,
  filterPhotos,
  holdsContent,
  MAX_PAGES,
  MIN_PAGES,
  photoFilterCounts,
  photosPerSpread,
  type PhotoFilter,
  type PhotoFilterCounts,
} from "../photos/photos-model";

const PHOTO_TYPES = "image/jpeg,image/png,image/webp";

interface DropZoneProps {
  readonly empty: boolean;
  readonly busy: boolean;
  readonly onFiles: (entries: readonly (File | PickedPhoto)[]) => void;
  /** Opens the client-picks dialog. */
  readonly onPicks: () => void;
  readonly onSamples: () => void;
  /** Set to what opens the photo picker, for other controls of the page that ask for photos. */
  readonly chooserRef?: MutableRefObject<(() => void) | null>;
}

/**
 * Drop, the photo picker (or the hidden file field where there is none), the client's picks and, for an empty
 * album, the samples.
 */
function DropZone({ empty, busy, onFiles, onPicks, onSamples, chooserRef }: DropZoneProps) {
  const { pickPhotos, photosFromDrop } = useServices();
  const [dragging, setDragging] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  const choose = async () => {
    let picked: PickedPhoto[] | null = null;
    try {
      picked = await pickPhotos(true);
    } catch {
      // A failing picker falls back to the file field.
    }
    if (picked === null) field.current?.click();
    else if (picked.length > 0) onFiles(picked);
  };
  useLayoutEffect(() => {
    if (chooserRef) chooserRef.current = () => void choose();
  });

  const drop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    // Asked within the drop event: the links to the original files are gone once it ends.
    void photosFromDrop(event.dataTransfer).then(onFiles);
  };

  const chooseLabel = t("Chọn ảnh trên máy");
  const picksLabel = t("Ảnh khách đã chọn (Varsheen)");
  return (
    <section
      className={["photos-drop card", empty ? "photos-drop-large" : "", dragging ? "dragging" : ""].join(" ").trim()}
      onDragOver={(event) => {
        event.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={drop}
    >
      {empty ? (
        <>
          <Upload aria-hidden="true" size={40} className="ic photos-drop-icon" />
          <h2>{t("Kéo ảnh thả vào đây")}</h2>
          <p className="muted">{t("Ảnh JPG, PNG hoặc WebP. Ảnh được giữ trên máy bạn, không tải lên mạng.")}</p>
          <div className="photos-drop-actions">
            <button type="button" className="btn btn-primary btn-lg" disabled={busy} onClick={() => void choose()}>
              <PhotoIcon aria-hidden="true" size={20} />
              {chooseLabel}
            </button>
            <button type="button" className="btn btn-lg" disabled={busy} onClick={onPicks}>
              <VarsheenImportIcon aria-hidden="true" size={20} />
              {picksLabel}
            </button>
            <button type="button" className="btn btn-lg" disabled={busy} onClick={onSamples}>
              {t("Thử với 16 ảnh mẫu")}
            </button>
          </div>
        </>
      ) : (
        <div className="photos-drop-row">
          <span className="muted">{t("Kéo thêm ảnh thả vào đây, hoặc:")}</span>
          <button type="button" className="btn" disabled={busy} onClick={() => void choose()}>
            <PhotoIcon aria-hidden="true" size={18} />
            {chooseLabel}
          </button>
          <button type="button" className="btn" disabled={busy} onClick={onPicks}>
            <VarsheenImportIcon aria-hidden="true" size={18} />
            {picksLabel}
          </button>
        </div>
      )}
      <input
        ref={field}
        type="file"
        multiple
        accept={PHOTO_TYPES}
        hidden
        data-testid="photo-file-field"
        onChange={(event) => {
          const files = [...(event.currentTarget.files ?? [])];
          // Emptied at once, so that choosing the same files again works.
          event.currentTarget.value = "";
          if (files.length > 0) onFiles(files);
        }}
      />
    </section>
  );
}

interface PhotoCellProps {
  readonly photo: PhotoRef;
  readonly onOpen: (photoId: string) => void;
  readonly onFavorite: (photo: PhotoRef) => void;
  readonly onRemove: (photoId: string) => void;
}

/** Kept when its photo is unchanged: an import adds photos one by one to grids of hundreds. */
const PhotoCell = memo(function PhotoCell({ photo, onOpen, onFavorite, onRemove }: PhotoCellProps) {
  const { name } = photo;
  const { clientNotes } = useSession();
  const favourite = photo.favorite === true;
  const unpicked = photo.varsheen?.unpicked === true;
  const starLabel = favourite ? t("Bỏ yêu thích ảnh {name}", { name }) : t("Đánh dấu yêu thích ảnh {name}", { name });
  return (
    <li className={unpicked ? "photo-cell unpicked" : "photo-cell"}>
      <button
        type="button"
        className="photo-open"
        data-photo-id={photo.id}
        aria-label={
          t("Xem ảnh lớn: {name}", { name }) +
          (favourite ? t(", yêu thích") : "") +
          varsheenPhotoNote(photo, clientNotes)
        }
        title={name}
        onClick={() => onOpen(photo.id)}
      >
        <PhotoThumb photoId={photo.id} />
        <VarsheenPhotoMarks photo={photo} />
      </button>
      <button
        type="button"
        className={favourite ? "photo-star on" : "photo-star"}
        aria-pressed={favourite}
        aria-label={starLabel}
        data-tip={favourite ? t("Bỏ yêu thích") : t("Ảnh yêu thích: ưu tiên ô lớn")}
        onClick={() => onFavorite(photo)}
      >
        <StarIcon aria-hidden="true" size={18} className={favourite ? "ic ic-filled" : "ic"} />
      </button>
      <button
        type="button"
        className="photo-remove"
        aria-label={t("Bỏ ảnh {name} khỏi album", { name })}
        data-tip={t("Bỏ ảnh khỏi album")}
        onClick={() => onRemove(photo.id)}
      >
        <Close aria-hidden="true" size={16} className="ic" />
      </button>
    </li>
  );
});

interface PhotoFilterBarProps {
  readonly filter: PhotoFilter;
  readonly counts: PhotoFilterCounts;
  readonly onFilter: (filter: PhotoFilter) => void;
}

/** Shown while some photo carries a client note or was unpicked by the client. */
function PhotoFilterBar({ filter, counts, onFilter }: PhotoFilterBarProps) {
  const { clientNotes } = useSession();
  if (counts.notes === 0 && counts.out === 0) return null;
  const chips = filterChips(counts, clientNotes);
  const shown = activeFilter(filter, counts, clientNotes);
  const chip = (value: PhotoFilter, label: string) => (
    <button
      type="button"
      className={value === shown ? "style-chip on" : "style-chip"}
      aria-pressed={value === shown}
      onClick={() => onFilter(value)}
    >
      {label}
    </button>
  );
  return (
    <div className="photos-filter">
      <div className="photos-filter-chips" role="group" aria-label={t("Lọc ảnh")}>
        <span className="photos-filter-label" aria-hidden="true">
          {t("Lọc ảnh")}
        </span>
        {chip("all", t("Tất cả"))}
        {chips.notes ? chip("notes", t("Có góp ý ({n})", { n: counts.notes })) : null}
        {chips.out ? chip("out", t("Khách bỏ chọn ({n})", { n: counts.out })) : null}
      </div>
      <ClientNotesToggle count={counts.notes} />
    </div>
  );
}

/** For albums whose layouts have empty photo frames: unused photos go into them by capture time. */
function TemplateFillPanel({ album, onFill }: { album: Album; onFill: () => void }) {
  const frames = emptyFrames(album).length;
  const used = usedPhotoIds(album);
  const free = album.photos.some((photo) => !used.has(photo.id));
  if (frames === 0) return null;
  return (
    <section className="photos-fill card">
      <h3>
        <FillTemplateIcon aria-hidden="true" size={18} className="ic" /> {t("Bố cục có sẵn")}
      </h3>
      <p className="muted">
        {t(
          "Album có {n} ô ảnh trống. Đổ ảnh chưa dùng vào các ô này theo giờ chụp, ảnh yêu thích vào ô lớn; chữ, nền và trang trí giữ nguyên.",
          { n: frames },
        )}
      </p>
      <button type="button" className="btn btn-primary" disabled={!free} onClick={onFill}>
        {t("Đổ ảnh vào bố cục có sẵn")}
      </button>
      {free ? null : <p className="muted">{t("Thêm ảnh trước, rồi bấm đổ ảnh.")}</p>}
    </section>
  );
}

/** "/album/:albumId/anh": bring photos in, mark favourites, then lay the album out automatically or by hand. */
export default function PhotosPage() {
  const { albumId = "" } = useParams();
  const services = useServices();
  const navigate = useNavigate();
  const { album, mutate, update, flush, latest, loadError, hold } = useAlbum(albumId);
  const [toast, showToast] = useToast();
  const imports = usePhotoImport(hold);
  const leftovers = useImportLeftovers(album?.id);
  const chooser = useRef<(() => void) | null>(null);
  const analysis = usePhotoAnalysis({
    photos: () => latest()?.photos,
    apply: (results) => mutate((current) => applyPhotoAnalysis(current, results)),
    auto: true,
    trigger: album?.photos,
  });
  const sync = useEditedPhotoSync(album, mutate, showToast);
  const { choice, save: saveChoice } = useSmartLayoutChoice();
  const [style, setStyle] = useState(STYLE_NAMES[0] ?? "");
  const [pages, setPages] = useState<number | undefined>(undefined);
  const [viewing, setViewing] = useState<string | null>(null);
  const [confirm, setConfirm] = useState(false);
  const [preparing, setPreparing] = useState(false);
  const [picksOpen, setPicksOpen] = useState(false);
  const [filter, setFilter] = useState<PhotoFilter>("all");
  const [autoRun, setAutoRun] = useState<AutoRun>("idle");
  const [downloading, setDownloading] = useState(false);
  const { clientNotes } = useSession();
  const useCounts = useMemo(() => photoUseCounts(album), [album]);
  const filterCounts = useMemo(() => photoFilterCounts(album?.photos ?? []), [album?.photos]);

  const lastShown = useRef<string | null>(null);
  useEffect(() => {
    if (viewing !== null || lastShown.current === null) return;
    const id = lastShown.current;
    lastShown.current = null;
    document.querySelector<HTMLElement>(`.photo-open[data-photo-id="${CSS.escape(id)}"]`)?.focus();
  }, [viewing]);

  const toggleFavorite = useCallback(
    (photo: PhotoRef) => mutate((current) => setPhotoFavorite(current, [photo.id], photo.favorite !== true)),
    [mutate],
  );
  const remove = useCallback((photoId: string) => mutate((current) => removePhoto(current, photoId)), [mutate]);

  if (!album) return <AlbumNotOpen album={album} error={loadError} />;

  const photoCount = album.photos.length;
  const pageCount = pages ?? suggestedPageCount(photoCount);
  const importing = imports.state.running;
  const lang = getLang();

  const layOut = async (wanted: number | undefined) => {
    setConfirm(false);
    setPreparing(true);
    await analysis.ensure();
    setPreparing(false);
    const current = latest();
    if (!current) return;
    const laidOut = layOutWholeAlbum(
      current,
      { style, lang, pages: wanted, choice, now: services.clock.now() },
      services.id,
    );
    update(laidOut);
    services.metrics.track("auto_layout", autoLayoutProps(style, laidOut));
    await flush();
    void navigate(`/album/${current.id}`);
  };

  const arrive = (layout: ArrivalLayout) => {
    if (layout === "skip") {
      setAutoRun("skipped");
      return;
    }
    setAutoRun("running");
    void layOut(undefined);
  };

  const fill = () => {
    const current = latest();
    if (!current) return;
    const used = usedPhotoIds(current);
    const result = fillEmptyFrames(current, sortByTime(current.photos.filter((photo) => !used.has(photo.id))));
    if (result.filled > 0) update(result.album);
    showToast(fillMessage(result.filled, result.emptyLeft, result.unused.length));
  };

  return (
    <div className="app-frame">
      <PageMeta title={t("Ảnh cho album {name}", { name: album.name })} />
      <AppHeader />
      <main className="photos">
        <AlbumSteps albumId={album.id} current="anh" />
        <header className="photos-head">
          <h1>{album.name}</h1>
          <p className="muted">{t("Thêm ảnh rồi để máy tự dàn trang, hoặc tự xếp từng trang.")}</p>
        </header>
        <div className="photos-cols">
          <section className="photos-left" aria-label={t("Ảnh của album")}>
            <DropZone
              empty={photoCount === 0}
              busy={importing}
              onFiles={(entries) => void imports.importFiles(entries)}
              onPicks={() => setPicksOpen(true)}
              onSamples={() => void imports.importSamples()}
              chooserRef={chooser}
            />
            <VarsheenHostNotes
              album={album}
              apply={mutate}
              importFiles={imports.importFiles}
              onArrival={arrive}
              onDownloading={setDownloading}
            >
              <AutoRunNote run={autoRun} />
            </VarsheenHostNotes>
            {importing && !downloading ? (
              <div className="photos-progress" role="status">
                <AnimatedIcon name="import" />
                <span>
                  {t("Đang nhập ảnh {done} trên {total}…", { done: imports.state.done, total: imports.state.total })}
                </span>
                <progress value={imports.state.done} max={Math.max(1, imports.state.total)} />
              </div>
            ) : null}
            <AlbumImportNotes leftovers={leftovers} busy={importing} onPickAgain={() => chooser.current?.()} />
            {sync.waiting > 0 ? (
              <div className="photos-access">
                <span>
                  {t("{n} ảnh có liên kết file gốc. Cho phép đọc lại để ảnh tự cập nhật khi bạn sửa trên máy.", {
                    n: sync.waiting,
                  })}
                </span>
                <button type="button" className="btn btn-small" onClick={() => void sync.regrant()}>
                  {t("Cho phép")}
                </button>
              </div>
            ) : null}
            <MissingOriginalsBar album={album} />
            <h2 className="photos-count">{t("{n} ảnh trong album", { n: photoCount })}</h2>
            {photoCount > 0 ? (
              <p className="photos-hint muted">
                {t("Bấm ngôi sao để đánh dấu ảnh yêu thích: khi tự dàn trang, ảnh yêu thích được đặt vào ô lớn nhất.")}{" "}
                {t("Bấm vào ảnh (hoặc Enter) để xem lớn.")}
              </p>
            ) : null}
            <PhotoFilterBar filter={filter} counts={filterCounts} onFilter={setFilter} />
            <ul className="photo-grid">
              {filterPhotos(album.photos, activeFilter(filter, filterCounts, clientNotes)).map((photo) => (
                <PhotoCell
                  key={photo.id}
                  photo={photo}
                  onOpen={setViewing}
                  onFavorite={toggleFavorite}
                  onRemove={remove}
                />
              ))}
            </ul>
          </section>
          <aside className="photos-right" aria-label={t("Tự dàn trang")}>
            <TemplateFillPanel album={album} onFill={fill} />
            <section className="photos-auto card">
              <h2>{t("Tự dàn trang cả cuốn")}</h2>
              <p className="muted">
                {t(
                  "Máy sắp ảnh theo giờ chụp, chọn mẫu hợp số ảnh và dáng ảnh; ảnh yêu thích và ảnh nét nhất vào ô lớn nhất.",
                )}
              </p>
              <h3>{t("Bạn thích kiểu nào?")}</h3>
              <div className="photos-styles" role="group" aria-label={t("Phong cách")}>
                {STYLE_NAMES.map((name) => (
                  <button
                    key={name}
                    type="button"
                    className={name === style ? "style-chip on" : "style-chip"}
                    aria-pressed={name === style}
                    onClick={() => setStyle(name)}
                  >
                    {styleLabel(name)}
                  </button>
                ))}
              </div>
              <label className="photos-pages">
                <span>
                  {t("Số trang")} <strong>{t("{n} trang", { n: pageCount })}</strong>
                </span>
                <input
                  type="range"
                  min={MIN_PAGES}
                  max={MAX_PAGES}
                  step={2}
                  value={pageCount}
                  onChange={(event) => setPages(Number(event.currentTarget.value))}
                />
              </label>
              <p className="muted photos-per-spread">
                {photoCount === 0
                  ? t("Thêm ảnh để máy gợi ý số trang.")
                  : t("Khoảng {n} ảnh trên một mặt mở.", { n: photosPerSpread(photoCount, pageCount, lang) })}
              </p>
              <SmartLayoutPanel
                album={album}
                pages={pageCount}
                choice={choice}
                onSave={saveChoice}
                analysis={analysis.state}
              />
              <button
                type="button"
                className="btn btn-primary btn-lg btn-block"
                disabled={photoCount === 0 || importing || preparing}
                onClick={() => (holdsContent(album) ? setConfirm(true) : void layOut(pages))}
              >
                {preparing ? <AnimatedIcon name="arrange" size={20} /> : <AutoLayout aria-hidden="true" size={20} />}
                {preparing ? t("Đang xem kỹ ảnh…") : t("Tự dàn trang")}
              </button>
              <Link className="btn-link photos-skip" to={`/album/${album.id}`}>
                {t("Bỏ qua, tôi tự xếp")}
              </Link>
            </section>
            <YearbookPanel key={album.id} album={album} mutate={mutate} />
          </aside>
        </div>
      </main>
      {viewing !== null ? (
        <PhotoViewer
          photos={album.photos}
          startId={viewing}
          usedCount={useCounts}
          onToggleFavorite={toggleFavorite}
          onClose={(shownId) => {
            lastShown.current = shownId;
            setViewing(null);
          }}
        />
      ) : null}
      {picksOpen ? (
        <SelectionImportDialog
          onImport={(picked) => {
            setPicksOpen(false);
            void imports.importFiles(picked);
          }}
          onClose={() => setPicksOpen(false)}
        />
      ) : null}
      {confirm ? (
        <ConfirmDialog
          title={t("Dàn lại cả cuốn?")}
          body={t("Các trang hiện có sẽ được thay bằng bố cục mới. Ảnh của bạn không bị mất.")}
          confirm={t("Dàn lại")}
          onConfirm={() => void layOut(pages)}
          onCancel={() => setConfirm(false)}
        />
      ) : null}
      {toast}
    </div>
  );
}
