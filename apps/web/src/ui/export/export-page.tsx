import { estimateRemainingMs, etaText, uncompressedSheetBytes } from "@quilmora/application";
import {
  isSlowExport,
  mmToPx,
  personalImageCheck,
  preflight,
  sheetCount,
  sheetSizeMm,
  wideGamutPhotos,
  type Album,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { AppInviteCard } from "../app-invite/app-invite-card";
import { deepCanvasSupported, wideCanvasSupported } from "@quilmora/renderer";
import { useCallback, useMemo, useState } from "react";
import { Link, useParams, useSearchParams } from "react-router";
import { useServices } from "../app-context";
import { AlbumNotOpen } from "../errors/album-missing";
import { AlbumSteps } from "../kit/album-steps";
import { useAutoBackup } from "../data-safety/use-auto-backup";
import { useOriginals } from "../data-safety/use-originals";
import { ErrorNote } from "../error-note";
import { Back, Next, Prev } from "../kit/icons";
import { AppHeader } from "../menu/menu-bar";
import { BrandPreviewStage } from "../brand/brand-preview-stage";
import { BrandSection } from "../brand/brand-section";
import { useStudioBrand } from "../brand/use-studio-brand";
import { PageMeta } from "../kit/page-meta";
import { useToast } from "../kit/toast";
import { useAlbum } from "../use-album";
import { usePersonalAssets } from "../account/use-personal-assets";
import { useSettings } from "../settings/use-settings";
import { SpreadCanvas } from "../views/spread-canvas";
import { useEditedPhotoSync } from "../photos/use-edited-photo-sync";
import { ExportActions } from "./export-actions";
import { FlipVideoPanel } from "./flip-video-panel";
import { CoverExportPanel } from "./cover-export-panel";
import { PromoImages } from "./promo-images";
import { FlipBook } from "../flip-book/flip-book";
import {
  exportBlock,
  exportInitialFromSettings,
  formatLabel,
  goalFromQuery,
  printOptionsOf,
  type ExportGoal,
  type ExportInitial,
  type ExportSettings,
} from "./export-defaults";
import { useExportJob, type UseExportJob } from "./export-job";
import "./export-page.css";
import { ColorSpacePicker } from "./color-space-picker";
import { OriginalsNotice } from "./originals-notice";
import { SaveTargetPicker, type SaveTarget } from "./save-target";
import { PrintCheckList, type CheckPlace } from "./print-check-list";
import { PrintFormatPicker } from "./print-format-picker";
import { PrintPresetPicker } from "./print-preset-picker";
import { ReviewPanel } from "./review-panel";
import { VarsheenProofPanel } from "../varsheen/proof-panel";
import type { PrintSettings } from "./print-settings";
import { BleedCheck, PrintSummary, ResolutionSelect } from "./print-sheet-panels";
import { usePrintCheck } from "./use-print-check";
import { SendToPrinter } from "../printers/send-to-printer";

const PREVIEW_WIDTH = 1100;
/** Places the check card lists before "Còn {n} mặt khác.". */
const CHECK_PLACES = 20;
/** Originals that need the user's permission again, or are gone: printing would fail on them. */
const ORIGINALS_HOLD: ReadonlySet<string> = new Set(["PF-116", "PF-203"]);
const GOALS: readonly { readonly goal: ExportGoal; readonly label: string }[] = Object.freeze([
  { goal: "print", label: "Đem đi in" },
  { goal: "social", label: "Đăng mạng xã hội" },
  { goal: "review", label: "Gửi khách duyệt" },
  { goal: "printer", label: "Gửi nhà in" },
]);

function Preview({ album, index, onIndex, attention }: PreviewProps) {
  const spread = album.spreads[index];
  const pages = 2 * album.spreads.length;
  const [book, setBook] = useState(false);
  return (
    <section className="export-preview" aria-label={t("Xem trước")}>
      {spread ? (
        <SpreadCanvas
          album={album}
          spread={spread}
          width={PREVIEW_WIDTH}
          label={t("Xem trước trang {a}–{b}", { a: 2 * index + 1, b: 2 * index + 2 })}
          className="export-preview-canvas"
        />
      ) : null}
      <div className="export-preview-nav">
        <button type="button" className="btn btn-small" disabled={index <= 0} onClick={() => onIndex(index - 1)}>
          <Prev aria-hidden="true" size={16} className="ic" />
          {t("Mặt trước")}
        </button>
        <span className="export-counter">
          {t("Trang {a}–{b} / {n}", { a: 2 * index + 1, b: 2 * index + 2, n: pages })}
        </span>
        {attention ? <span className="chip chip-warn">{t("Cần chú ý")}</span> : null}
        <button
          type="button"
          className="btn btn-small"
          disabled={index >= album.spreads.length - 1}
          onClick={() => onIndex(index + 1)}
        >
          {t("Mặt sau")}
          <Next aria-hidden="true" size={16} className="ic" />
        </button>
        <button
          type="button"
          className="btn btn-small"
          data-flip-open=""
          disabled={!spread}
          onClick={() => setBook(true)}
        >
          {t("Xem như sách")}
        </button>
      </div>
      {book ? (
        <FlipBook
          album={album}
          start={index}
          onClose={(shown) => {
            setBook(false);
            onIndex(shown);
          }}
        />
      ) : null}
    </section>
  );
}

interface PreviewProps {
  readonly album: Album;
  readonly index: number;
  readonly onIndex: (index: number) => void;
  readonly attention: boolean;
}

function SocialSettingsColumn({
  mode,
  onMode,
}: {
  mode: "spread" | "page";
  onMode: (mode: "spread" | "page") => void;
}) {
  return (
    <>
      <h2>{t("Cài đặt cho mạng xã hội")}</h2>
      <fieldset className="export-social-mode">
        <label className="check">
          <input type="radio" name="social-mode" checked={mode === "spread"} onChange={() => onMode("spread")} />
          {t("Giữ nguyên mặt mở")}
        </label>
        <label className="check">
          <input type="radio" name="social-mode" checked={mode === "page"} onChange={() => onMode("page")} />
          {t("Tách từng trang")}
        </label>
      </fieldset>
      <p className="muted">{t("Ảnh xuất ra không kèm vị trí GPS hay thông tin máy ảnh, và dùng hệ màu sRGB.")}</p>
    </>
  );
}

interface ExportBodyProps {
  readonly album: Album;
  readonly mutate: (edit: (album: Album) => Album) => void;
  readonly initial: ExportInitial;
  readonly job: UseExportJob;
}

function ExportBody({ album, mutate, initial, job }: ExportBodyProps) {
  const { folderOutputSupported, clock } = useServices();
  const [searchParams] = useSearchParams();
  const [goal, setGoal] = useState<ExportGoal>(() => goalFromQuery(searchParams.get("muc")));
  const [settings, setSettings] = useState<ExportSettings>(initial.settings);
  const [socialMode, setSocialMode] = useState<"spread" | "page">("spread");
  const [index, setIndex] = useState(0);
  const [destination, setDestination] = useState<SaveTarget>(initial.destination);
  const originals = useOriginals(album, goal === "print");
  const brand = useStudioBrand();
  const autoBackup = useAutoBackup();
  const { lookup } = usePersonalAssets();
  const personal = useMemo(() => (lookup ? personalImageCheck(lookup) : undefined), [lookup]);
  const check = usePrintCheck(album, {
    active: goal === "print",
    colorSpace: settings.colorSpace,
    ...(personal ? { personal } : {}),
    recheck: originals.revision,
  });
  const block = useMemo(() => exportBlock(preflight(album, personal).issues), [album, personal]);
  const widePhotos = useMemo(() => wideGamutPhotos(album).length, [album]);
  const shown = Math.min(index, Math.max(0, album.spreads.length - 1));
  const attention = check.report?.items.some((item) => item.place?.kind === "spread" && item.place.index === shown);

  const pickPanels = useCallback((next: PrintSettings) => setSettings((current) => ({ ...current, ...next })), []);
  const setPart = useCallback(
    (part: Partial<ExportSettings>) => setSettings((current) => ({ ...current, ...part })),
    [],
  );

  const chooseGoal = (next: ExportGoal) => {
    if (next === goal) return;
    setGoal(next);
    job.clear();
  };

  const originalsHold =
    (check.report?.items.some((item) => ORIGINALS_HOLD.has(item.code)) ?? false) ||
    (originals.status !== null && (originals.status.missing.length > 0 || originals.status.needPermission > 0));
  const start = () => {
    if (goal === "print") {
      if (block || originalsHold) return;
      void job.start({
        goal: "print",
        album,
        settings,
        destination,
        openFolderWhenDone: initial.openFolderWhenDone,
        onStarted: () => originals.beforePrint(album),
        onDone: () => void autoBackup.run("export", [album.id]),
      });
    } else if (goal === "social") {
      void job.start({ goal: "social", album, mode: socialMode, watermark: brand.watermark("social") });
    }
  };

  const header = (
    <header className="export-head">
      <Link className="btn btn-small" to={`/album/${album.id}`}>
        <Back aria-hidden="true" size={16} className="ic" />
        {t("Quay lại sửa")}
      </Link>
      <AlbumSteps albumId={album.id} current="xuat" />
      <h1>{t("Xuất file")}</h1>
      <p className="muted">{t("Album đã xong. Bạn muốn dùng để làm gì?")}</p>
      <div className="export-goals" role="group" aria-label={t("Album đã xong. Bạn muốn dùng để làm gì?")}>
        {GOALS.map(({ goal: value, label }) => (
          <button
            key={value}
            type="button"
            className={`btn ${goal === value ? "btn-primary" : ""}`}
            aria-pressed={goal === value}
            onClick={() => chooseGoal(value)}
          >
            {t(label)}
          </button>
        ))}
      </div>
    </header>
  );

  if (goal === "review") {
    return (
      <main className="export-page">
        <div className="export-cols">
          <div className="export-left">
            {header}
            <BrandPreviewStage spec={brand.watermark("review")} parts={1}>
              <Preview album={album} index={shown} onIndex={setIndex} attention={false} />
            </BrandPreviewStage>
          </div>
          <aside className="export-right">
            <div className="export-right-body">
              {album.varsheen ? <VarsheenProofPanel album={album} brand={brand} mutate={mutate} /> : null}
              <ReviewPanel album={album} brand={brand} />
              {album.varsheen ? null : <VarsheenProofPanel album={album} brand={brand} mutate={mutate} />}
            </div>
          </aside>
        </div>
      </main>
    );
  }

  if (goal === "printer") {
    return (
      <main className="export-page">
        {header}
        <SendToPrinter album={album} printOptions={printOptionsOf(settings)} onGoExport={() => chooseGoal("print")} />
      </main>
    );
  }

  const busy = job.job.kind === "busy";
  const sheets = sheetCount(album.spec, album.spreads.length);
  const sheet = sheetSizeMm(album.spec, settings.withBleed && album.spec.bleedMm > 0);
  const label =
    goal === "print" ? t("Lưu file {kind} để đem in", { kind: formatLabel(settings.format) }) : t("Lưu ảnh để đăng");
  const disabled = album.spreads.length === 0 || (goal === "print" && (block !== null || originalsHold));
  const goTo = (place: CheckPlace) => (
    <Link
      className="btn btn-small"
      to={`/album/${album.id}?${place.kind === "cover" ? "bia=1" : `mat=${place.index + 1}`}`}
    >
      {t("Sửa")}
    </Link>
  );

  return (
    <main className="export-page">
      <div className="export-cols">
        <div className="export-left">
          {header}
          {goal === "social" ? (
            <BrandPreviewStage spec={brand.watermark("social")} parts={socialMode === "page" ? 2 : 1}>
              <Preview album={album} index={shown} onIndex={setIndex} attention={false} />
            </BrandPreviewStage>
          ) : (
            <Preview album={album} index={shown} onIndex={setIndex} attention={attention ?? false} />
          )}
          {goal === "print" ? (
            <section className="card export-check" aria-labelledby="export-check-title">
              <h2 id="export-check-title">{t("Kiểm tra trước khi in")}</h2>
              <PrintCheckList report={check.report} checking={check.checking} action={goTo} limit={CHECK_PLACES} />
            </section>
          ) : null}
          {goal === "print" ? <CoverExportPanel album={album} settings={settings} personal={personal} /> : null}
        </div>
        <aside className="export-right">
          <div className="export-right-body">
            {goal === "print" ? (
              <fieldset disabled={busy} className="export-settings">
                <h2>{t("Cài đặt in")}</h2>
                <PrintPresetPicker
                  album={album}
                  onEditAlbum={mutate}
                  settings={settings}
                  onChange={pickPanels}
                  initialPresetId={initial.presetId}
                />
                <PrintFormatPicker
                  format={settings.format}
                  onChange={(format) => setPart({ format })}
                  sheetBytes={uncompressedSheetBytes(
                    mmToPx(sheet.width, settings.dpi),
                    mmToPx(sheet.height, settings.dpi),
                    8,
                  )}
                  sheets={sheets}
                  deepRendering={deepCanvasSupported()}
                />
                <ResolutionSelect value={settings.dpi} onChange={(dpi) => setPart({ dpi })} />
                <ColorSpacePicker
                  value={settings.colorSpace}
                  onChange={(colorSpace) => setPart({ colorSpace })}
                  widePhotos={widePhotos}
                  wideRendering={wideCanvasSupported()}
                />
                <BleedCheck
                  bleedMm={album.spec.bleedMm}
                  checked={settings.withBleed}
                  onChange={(withBleed) => setPart({ withBleed })}
                />
                <PrintSummary
                  spec={album.spec}
                  spreads={album.spreads.length}
                  dpi={settings.dpi}
                  withBleed={settings.withBleed}
                  colorSpace={settings.colorSpace}
                />
                {folderOutputSupported ? <SaveTargetPicker value={destination} onChange={setDestination} /> : null}
                <OriginalsNotice
                  status={originals.status}
                  missingNames={originals.missingNames}
                  allow={originals.allow}
                />
              </fieldset>
            ) : (
              <fieldset disabled={busy} className="export-settings">
                <SocialSettingsColumn mode={socialMode} onMode={setSocialMode} />
                <BrandSection target="social" state={brand} />
              </fieldset>
            )}
            {goal === "print" && block ? <ErrorNote error={block} /> : null}
            {goal === "social" ? <PromoImages album={album} index={shown} brand={brand} /> : null}
            {goal === "social" ? <FlipVideoPanel album={album} brand={brand} /> : null}
          </div>
          <ExportActions
            job={job.job}
            label={label}
            disabled={disabled}
            onStart={start}
            onCancel={job.cancel}
            eta={
              job.job.kind === "busy"
                ? etaText(estimateRemainingMs(job.job.done, job.job.total, clock.now() - job.job.startedAt))
                : ""
            }
          />
        </aside>
      </div>
    </main>
  );
}

/** "/album/:albumId/xuat": where a finished album leaves the program. */
export default function ExportPage() {
  const { albumId = "" } = useParams();
  const services = useServices();
  const { album, mutate, loadError } = useAlbum(albumId);
  const [toast, showToast] = useToast();
  const { values } = useSettings();
  // Read once when the page opens: changes on the page never go back to the settings.
  const [initial] = useState(() =>
    exportInitialFromSettings(values, {
      desktop: services.isDesktop,
      foldersSupported: services.folderOutputSupported,
    }),
  );
  const job = useExportJob();
  useEditedPhotoSync(album, mutate, showToast);

  if (!album) return <AlbumNotOpen album={album} error={loadError} />;
  return (
    <div className="app-frame">
      <PageMeta title={t("Xuất file {name}", { name: album.name })} />
      <AppHeader />
      <ExportBody album={album} mutate={mutate} initial={initial} job={job} />
      {job.job.kind === "done" && isSlowExport(job.job.elapsedMs) ? <AppInviteCard moment="export" /> : null}
      {toast}
    </div>
  );
}
