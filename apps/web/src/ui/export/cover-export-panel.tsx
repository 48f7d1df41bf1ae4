import {
  AppError,
  ExportCancelled,
  exportCover,
  exportCoverParts,
  type CancelToken,
  type ExportProgress,
} from "@quilmora/application";
import {
  coverSheetMm,
  coverView,
  missingVars,
  mmToPx,
  preflight,
  type Album,
  type PersonalImageCheck,
} from "@quilmora/domain";
import { fmtNumber, t } from "@quilmora/i18n";
import { useEffect, useMemo, useRef, useState } from "react";
import { Link } from "react-router";
import { useServices } from "../app-context";
import { useOriginals } from "../data-safety/use-originals";
import { ErrorNote } from "../error-note";
import { SpreadCanvas } from "../views/spread-canvas";
import { coverSpecTexts } from "./cover-sheet-texts";
import { exportFailure, formatLabel, progressView, type ExportSettings } from "./export-defaults";
import { OriginalsNotice } from "./originals-notice";
import { savedDownloadText } from "./saved-download";
import "./cover-export-panel.css";

const PREVIEW_WIDTH = 900;

/** The album fields a cover template fills in, as the album info section names them; others by their own key. */
function varLabel(key: string): string {
  switch (key) {
    case "brideName":
      return t("Tên cô dâu");
    case "groomName":
      return t("Tên chú rể");
    case "weddingDate":
      return t("Ngày cưới");
    case "albumTitle":
      return t("Tên album");
    default:
      return key;
  }
}

type CoverJob =
  | { readonly kind: "idle" }
  | { readonly kind: "busy"; readonly done: number; readonly total: number }
  | { readonly kind: "done"; readonly file: string }
  | { readonly kind: "error"; readonly error: AppError };

export interface CoverExportPanelProps {
  readonly album: Album;
  readonly settings: Pick<ExportSettings, "format" | "dpi" | "colorSpace" | "withBleed">;
  readonly personal?: PersonalImageCheck | undefined;
}

const mmText = (mm: number) => fmtNumber(Math.round(mm * 10) / 10);

/** "Bìa album": the cover's preview, size and problems, and its export with the page's print settings. */
export function CoverExportPanel({ album, settings, personal }: CoverExportPanelProps) {
  const { exportDeps, appWindow, metrics, isDesktop } = useServices();
  const [job, setJob] = useState<CoverJob>({ kind: "idle" });
  const running = useRef<CancelToken | null>(null);
  useEffect(
    () => () => {
      if (running.current) running.current.cancelled = true;
    },
    [],
  );
  const view = useMemo(() => coverView(album), [album]);
  // The cover's own photos: the cover prints without the spreads, so only these hold its export back.
  const originals = useOriginals(view, true);
  const issues = useMemo(
    () => (view ? preflight({ ...view, spec: { ...view.spec, binding: "flat" } }, personal).issues : []),
    [view, personal],
  );

  const cover = album.cover;
  if (!cover || !view) {
    return (
      <section className="card cover-export" aria-labelledby="cover-export-title" data-card="cover">
        <h2 id="cover-export-title">{t("Bìa album")}</h2>
        <p className="muted">
          {t(
            "Album chưa có bìa. Làm bìa ngay trong trình sửa: bìa trước, gáy, bìa sau trên một tấm, gáy tự tính theo số trang.",
          )}
        </p>
        <Link className="btn btn-small" to={`/album/${album.id}?bia=1`}>
          {t("Làm bìa")}
        </Link>
      </section>
    );
  }

  const bleedMm = settings.withBleed ? album.spec.bleedMm : 0;
  const sheet = coverSheetMm(album, bleedMm > 0)!;
  const parts = cover.kind !== "photo";
  const kind = formatLabel(settings.format);
  const unfilled = missingVars(view).map(varLabel);
  const missingImages = issues.filter((issue) => issue.code === "PF-202");
  const hasError = issues.some((issue) => issue.level === "error");
  const busy = job.kind === "busy";
  const originalsHold =
    originals.status !== null && (originals.status.missing.length > 0 || originals.status.needPermission > 0);

  const start = async () => {
    if (running.current) return;
    const cancel: CancelToken = { cancelled: false };
    running.current = cancel;
    setJob({ kind: "busy", done: 0, total: 1 });
    appWindow.setExporting(true);
    const onProgress = ({ done, total }: ExportProgress) =>
      setJob((current) => (current.kind === "busy" ? { kind: "busy", done, total } : current));
    const options = {
      format: settings.format,
      dpi: settings.dpi,
      withBleed: settings.withBleed,
      colorSpace: settings.colorSpace,
    };
    try {
      const file = parts
        ? await exportCoverParts(album, options, exportDeps, coverSpecTexts(), onProgress, cancel)
        : await exportCover(album, options, exportDeps, onProgress, cancel);
      setJob({ kind: "done", file });
      metrics.track("export_done", { goal: "cover", format: parts ? "zip" : settings.format.kind });
    } catch (error) {
      if (error instanceof ExportCancelled) {
        setJob({ kind: "idle" });
      } else {
        const failure = exportFailure(error, t("bìa {kind} {dpi} DPI", { kind, dpi: settings.dpi }));
        console.error(`[${failure.code}]`, failure.message);
        setJob({ kind: "error", error: failure });
      }
    } finally {
      running.current = null;
      appWindow.setExporting(false);
    }
  };

  const progress = job.kind === "busy" ? progressView(job.done, job.total) : null;
  return (
    <section className="card cover-export" aria-labelledby="cover-export-title" data-card="cover">
      <h2 id="cover-export-title">{t("Bìa album")}</h2>
      <SpreadCanvas
        album={view}
        spread={view.spreads[0]!}
        width={PREVIEW_WIDTH}
        bleedMm={bleedMm}
        label={t("Xem trước bìa: bìa sau, gáy, bìa trước")}
        className="cover-export-preview"
      />
      <dl className="cover-export-facts">
        <dt>{bleedMm > 0 ? t("Tấm bìa, gồm {n} mm xén", { n: mmText(bleedMm) }) : t("Tấm bìa")}</dt>
        <dd>{`${mmText(sheet.widthMm)} × ${mmText(sheet.heightMm)} mm`}</dd>
        <dt>{t("Gáy")}</dt>
        <dd>
          {`${mmText(sheet.spineMm)} mm`}
          {sheet.wrapMm > 0 ? ` · ${t("gấp mép {n} mm", { n: mmText(sheet.wrapMm) })}` : ""}
        </dd>
        <dt>{t("Điểm ảnh")}</dt>
        <dd>{`${mmToPx(sheet.widthMm, settings.dpi)} × ${mmToPx(sheet.heightMm, settings.dpi)} px`}</dd>
      </dl>
      {unfilled.length > 0 ? (
        <p className="set-warn" role="note">
          {t(
            "Chưa điền: {list}. Bìa và trang đang hiện tên, ngày mẫu (An & Bình, 12.11.2026); in ra sẽ giữ đúng như vậy. Điền ở Thông tin album trong trình sửa.",
            { list: unfilled.join(", ") },
          )}
        </p>
      ) : null}
      {issues.length > 0 ? (
        <ul className="cover-export-issues">
          {issues.map((issue) => (
            <li key={`${issue.code}-${issue.message}`} className={issue.level === "error" ? "is-error" : "is-warning"}>
              <code>{issue.code}</code> {t(issue.template, issue.params)}
            </li>
          ))}
        </ul>
      ) : null}
      {missingImages.length > 0 ? (
        <ErrorNote
          error={
            new AppError(
              "QMR-210",
              [...new Set(missingImages.map((issue) => String(issue.params.name ?? "")))].join(", "),
            )
          }
        />
      ) : null}
      <OriginalsNotice status={originals.status} missingNames={originals.missingNames} allow={originals.allow} />
      <p className="muted">
        {cover.kind === "material"
          ? t(
              "Bộ file cho xưởng: ảnh in cho từng cửa sổ (thêm 5 mm mỗi cạnh để gấp vào sau chất liệu), khuôn ép kim dạng TIFF đen trắng đúng cỡ thật và phiếu quy cách bìa.",
            )
          : cover.kind === "acrylic"
            ? t(
                "Bộ file cho xưởng: ảnh in dưới tấm mica bìa trước, khuôn ép kim dạng TIFF đen trắng đúng cỡ thật và phiếu quy cách bìa.",
              )
            : t("Dùng cùng loại file, độ phân giải, hệ màu và vùng xén đã chọn ở cột phải.")}
      </p>
      {progress ? (
        <div className="cover-export-progress" role="status">
          <span>{t("Đang dựng bìa")}</span>
          <span>{progress.percent} %</span>
          <progress value={progress.percent} max={100} />
          <button
            type="button"
            className="btn btn-small"
            data-cover-cancel=""
            onClick={() => {
              if (running.current) running.current.cancelled = true;
            }}
          >
            {t("Huỷ")}
          </button>
        </div>
      ) : (
        <div className="cover-export-actions">
          <button
            type="button"
            className="btn btn-primary"
            data-cover-export=""
            disabled={busy || hasError || originalsHold}
            onClick={() => void start()}
          >
            {parts ? t("Lưu bộ file bìa cho xưởng (ZIP)") : t("Lưu file bìa {kind}", { kind })}
          </button>
          <Link className="btn" to={`/album/${album.id}?bia=1`}>
            {t("Sửa bìa")}
          </Link>
        </div>
      )}
      {job.kind === "done" ? (
        <p className="export-result" role="status">
          {savedDownloadText(job.file, isDesktop)}
        </p>
      ) : null}
      {job.kind === "error" ? <ErrorNote error={job.error} /> : null}
    </section>
  );
}
