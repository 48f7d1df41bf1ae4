import {
  ExportCancelled,
  loadPrinterMemos,
  loadPrinters,
  loadProfile,
  savePrinterMemos,
  saveProfile,
  toAppError,
  uploadPrintFiles,
  type AppError,
  type NamedFileData,
  type PrintExportOptions,
  type UploadedLink,
} from "@quilmora/application";
import {
  composePrintOrderEmail,
  defaultPrinter,
  isFavoritePrinter,
  lastOrderFor,
  parsePastedLinks,
  printOrderProblems,
  provinceByCode,
  rankPrinters,
  recordPrinterOrder,
  setFavoritePrinter,
  splitFavoritePrinters,
  type Album,
  type GeoPoint,
  type PhotographerProfile,
  type PrintOrder,
  type PrintOrderEmail,
  type Printer,
  type PrinterFilter,
  type PrinterMemo,
  type PrintProductId,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useServices, useSession } from "../app-context";
import { ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";
import { usePrintFileExport } from "../export/use-print-file-export";
import { ComposedEmail } from "./composed-email";
import { INITIAL_DRAFT, OrderForm, type OrderDraft, type Progress, type StorageConfig } from "./order-form";
import { PrinterCard } from "./printer-card";
import { NO_FILTER, PrinterList, type GeoState, type ListFilter } from "./printer-list";
import { describePrintFile } from "./printer-texts";
import "./printers.css";

/** The province chosen last, kept on this computer. */
export const PROVINCE_KEY = "qmr.printer.province";
const GUEST = "khach";
const GEO_OPTIONS: PositionOptions = { maximumAge: 10 * 60_000, timeout: 15_000 };
const STORAGE_OFF: StorageConfig = { enabled: false, keepDays: 7 };

function storedProvince(): string {
  try {
    return globalThis.localStorage?.getItem(PROVINCE_KEY) ?? "";
  } catch {
    return "";
  }
}

function storeProvince(code: string): void {
  try {
    globalThis.localStorage?.setItem(PROVINCE_KEY, code);
  } catch {
    // Only the next opening's preselection is lost.
  }
}

/** An order problem that belongs to no field (the album itself), translated. */
function ProblemLine({ message }: { message: string }) {
  return <p className="form-error">{t(message)}</p>;
}

export interface SendToPrinterProps {
  readonly album: Album;
  /** The print section's current choices, so that the files attached here are the very files it would save. */
  readonly printOptions: PrintExportOptions;
  readonly onGoExport: () => void;
}

/** "Gửi nhà in": pick a lab near you, fill in the order, and get an e-mail to send from your own mail. */
export function SendToPrinter({ album, printOptions, onGoExport }: SendToPrinterProps) {
  const services = useServices();
  const { printers, printerMemos, profiles, uploader, clock, publicOrigin } = services;
  const { user } = useSession();
  const account = user?.id || GUEST;
  const exportFiles = usePrintFileExport();

  const [list, setList] = useState<readonly Printer[] | null>(null);
  const [loadError, setLoadError] = useState<AppError | null>(null);
  const [province, setProvince] = useState(storedProvince);
  const [geo, setGeo] = useState<GeoPoint | null>(null);
  const [geoState, setGeoState] = useState<GeoState>("idle");
  const [filter, setFilter] = useState<ListFilter>(NO_FILTER);
  const [selected, setSelected] = useState<string | null>(null);
  const [me, setMe] = useState<PhotographerProfile>(() => loadProfile(profiles, account, user?.email ?? ""));
  const [memos, setMemos] = useState<readonly PrinterMemo[]>(() => loadPrinterMemos(printerMemos, account));
  const [draft, setDraft] = useState<OrderDraft>(INITIAL_DRAFT);
  const [prefilledFrom, setPrefilledFrom] = useState<string | null>(null);
  const [storage, setStorage] = useState<StorageConfig | null>(null);
  const [uploaded, setUploaded] = useState<readonly UploadedLink[]>([]);
  const [upload, setUpload] = useState<Progress | null>(null);
  const [exporting, setExporting] = useState<Progress | null>(null);
  const [uploadError, setUploadError] = useState<AppError | null>(null);
  const [showProblems, setShowProblems] = useState(false);
  const [mail, setMail] = useState<PrintOrderEmail | null>(null);
  const cancel = useRef({ cancelled: false });
  const detail = useRef<HTMLDivElement>(null);
  const preselected = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      cancel.current.cancelled = true;
    };
  }, []);

  const choose = useCallback(
    (id: string, manual: boolean) => {
      setSelected(id);
      setMail(null);
      const last = lastOrderFor(memos, id);
      if (last) {
        setDraft((current) => ({
          ...current,
          fileInfo: last.fileInfo,
          copies: last.copies,
          cover: last.cover,
          paper: last.paper,
          delivery: last.delivery,
        }));
        setPrefilledFrom(id);
      } else {
        setPrefilledFrom(null);
      }
      if (manual) {
        requestAnimationFrame(() => detail.current?.scrollIntoView({ block: "nearest", behavior: "smooth" }));
      }
    },
    [memos],
  );

  // The first arrival of the list preselects the usual lab, unless one was chosen already; later loads and
  // manual choices are left alone.
  const onFirstList = useRef<(found: readonly Printer[]) => void>(() => undefined);
  useEffect(() => {
    onFirstList.current = (found) => {
      if (selected !== null) return;
      const id = defaultPrinter(memos, new Set(found.map((printer) => printer.id)));
      if (id !== null) choose(id, false);
    };
  });

  const fetchList = useCallback(() => {
    loadPrinters(printers).then(
      (found) => {
        if (!mounted.current) return;
        setList(found);
        if (preselected.current) return;
        preselected.current = true;
        onFirstList.current(found);
      },
      (error: unknown) => {
        if (!mounted.current) return;
        setList([]);
        setLoadError(toAppError(error, "QMR-701", "GET /api/printers"));
      },
    );
  }, [printers]);

  useEffect(() => {
    fetchList();
    printers.printFileConfig().then(
      (config) => mounted.current && setStorage({ enabled: config.enabled, keepDays: config.keepDays }),
      () => mounted.current && setStorage(STORAGE_OFF),
    );
  }, [fetchList, printers]);

  const retry = () => {
    setLoadError(null);
    fetchList();
  };

  const { favorites, others } = useMemo(() => {
    const all = list ?? [];
    const point: GeoPoint | null = geo ?? provinceByCode(province) ?? null;
    const byProvince = geo ? null : province || null;
    const full: PrinterFilter = {
      product: (filter.product || null) as PrintProductId | null,
      online: filter.online,
      nationwide: filter.nationwide,
      withEmail: filter.withEmail,
      province: byProvince,
    };
    const plain: PrinterFilter = {
      product: null,
      online: false,
      nationwide: false,
      withEmail: false,
      province: byProvince,
    };
    return splitFavoritePrinters(rankPrinters(all, point, plain), rankPrinters(all, point, full), memos);
  }, [list, geo, province, filter, memos]);

  const locate = () => {
    const geolocation = globalThis.navigator?.geolocation;
    if (!geolocation) {
      setGeoState("denied");
      return;
    }
    setGeoState("asking");
    geolocation.getCurrentPosition(
      (position) => {
        if (!mounted.current) return;
        setGeo({ lat: position.coords.latitude, lng: position.coords.longitude });
        setGeoState("idle");
      },
      () => mounted.current && setGeoState("denied"),
      GEO_OPTIONS,
    );
  };

  const chooseProvince = (code: string) => {
    setGeo(null);
    setGeoState("idle");
    setProvince(code);
    storeProvince(code);
  };

  const storeMemos = (next: readonly PrinterMemo[]) => {
    setMemos(next);
    savePrinterMemos(printerMemos, account, next);
  };

  const printer = list?.find((entry) => entry.id === selected) ?? null;
  const favorite = printer ? isFavoritePrinter(memos, printer.id) : false;
  const setFavorite = (on: boolean) => {
    if (printer) storeMemos(setFavoritePrinter(memos, printer.id, on));
  };

  const order: PrintOrder = {
    albumName: album.name,
    spec: album.spec,
    spreads: album.spreads.length,
    fileInfo: draft.fileInfo,
    copies: draft.copies,
    cover: draft.cover,
    paper: draft.paper,
    needBy: draft.needBy,
    delivery: draft.delivery,
    links: [
      ...uploaded.map((link) => ({ url: link.url, expiresAt: link.expiresAt })),
      ...parsePastedLinks(draft.pasted).map((url) => ({ url, expiresAt: null })),
    ],
    note: draft.note,
  };
  const problems = printOrderProblems(order, me);
  const problemCount = Object.keys(problems).length;

  const uploadFiles = async (files: readonly NamedFileData[]) => {
    const flag = { cancelled: false };
    cancel.current = flag;
    setUploadError(null);
    setUpload({ done: 0, total: files.reduce((sum, file) => sum + file.size, 0) });
    // Each file's link is kept as soon as it is stored, so a later failure or cancel loses none of them.
    const keep = (link: UploadedLink) => mounted.current && setUploaded((current) => [...current, link]);
    try {
      await uploadPrintFiles(
        files,
        printers,
        uploader,
        (done, total) => mounted.current && setUpload({ done, total }),
        flag,
        keep,
      );
    } catch (error) {
      if (!flag.cancelled && mounted.current) setUploadError(toAppError(error, "QMR-702"));
    } finally {
      if (mounted.current) setUpload(null);
    }
  };

  const exportAndAttach = async () => {
    const flag = { cancelled: false };
    cancel.current = flag;
    setUploadError(null);
    setExporting({ done: 0, total: 1 });
    const kind = printOptions.format.kind.toUpperCase();
    let files: readonly NamedFileData[];
    try {
      files = await exportFiles(
        album,
        printOptions,
        ({ done, total }) => mounted.current && setExporting({ done, total }),
        flag,
      );
    } catch (error) {
      if (!flag.cancelled && !(error instanceof ExportCancelled) && mounted.current) {
        setUploadError(toAppError(error, "QMR-405", kind));
      }
      return;
    } finally {
      if (mounted.current) setExporting(null);
    }
    if (flag.cancelled || files.length === 0 || !mounted.current) return;
    setDraft((current) => ({ ...current, fileInfo: describePrintFile(printOptions) }));
    await uploadFiles(files);
  };

  const compose = () => {
    if (!printer) return;
    if (problemCount > 0) {
      setShowProblems(true);
      return;
    }
    // A refusing storage loses only next time's prefill: the e-mail is still composed.
    saveProfile(profiles, account, me);
    storeMemos(recordPrinterOrder(memos, printer.id, order, clock.now()));
    setMail(composePrintOrderEmail(order, me, printer, publicOrigin));
  };

  const busy = upload !== null || exporting !== null;
  return (
    <div className="send-to-printer">
      <div className="send-to-printer-list">
        {loadError ? (
          <ErrorNote
            error={loadError}
            action={
              <button type="button" className="btn btn-small" onClick={retry}>
                {t("Thử lại")}
              </button>
            }
          />
        ) : null}
        {list === null ? (
          <section className="card">
            <Spinner label={t("Đang tải…")} />
          </section>
        ) : (
          <PrinterList
            favorites={favorites}
            ranked={others}
            total={list.length}
            province={province}
            onProvince={chooseProvince}
            geo={geo}
            geoState={geoState}
            onLocate={locate}
            filter={filter}
            onFilter={setFilter}
            selected={selected}
            onSelect={(id) => choose(id, true)}
            desktop={services.isDesktop}
          />
        )}
      </div>
      <div className="send-to-printer-detail" ref={detail}>
        {printer ? (
          <>
            <PrinterCard printer={printer} favorite={favorite} onFavorite={setFavorite} />
            {mail ? (
              <ComposedEmail
                mail={mail}
                printer={printer}
                onBack={() => setMail(null)}
                favorite={favorite}
                onFavorite={() => setFavorite(true)}
              />
            ) : (
              <>
                {prefilledFrom === printer.id ? (
                  <p className="printer-prefilled" role="status">
                    {t("Đã điền sẵn quy cách lần trước bạn gửi {name}. Sửa nếu lần này khác.", { name: printer.name })}
                  </p>
                ) : null}
                <OrderForm
                  me={me}
                  onMe={setMe}
                  draft={draft}
                  onDraft={setDraft}
                  problems={problems}
                  showProblems={showProblems}
                  storage={storage}
                  uploaded={uploaded}
                  upload={upload}
                  uploadError={uploadError}
                  onUpload={(files) => void uploadFiles(files)}
                  onCancelUpload={() => (cancel.current.cancelled = true)}
                  onRemoveUploaded={(url) => setUploaded((current) => current.filter((link) => link.url !== url))}
                  exporting={exporting}
                  exportLabel={describePrintFile(printOptions)}
                  onExportAndAttach={() => void exportAndAttach()}
                  onGoExport={onGoExport}
                />
                {order.links.length === 0 ? (
                  <p className="muted">{t("Chưa có link file in. Thư vẫn soạn được, ghi là bạn sẽ gửi file sau.")}</p>
                ) : null}
                {showProblems && problems.spreads ? <ProblemLine message={problems.spreads} /> : null}
                {showProblems && problemCount > 0 ? (
                  <p className="form-error" role="alert">
                    {t("Còn {n} ô cần điền lại (báo đỏ ở trên).", { n: problemCount })}
                  </p>
                ) : null}
                <button type="button" className="btn btn-primary" disabled={busy} onClick={compose}>
                  {t("Soạn thư gửi {name}", { name: printer.name })}
                </button>
              </>
            )}
          </>
        ) : (
          <section className="card">
            <h2>{t("Gửi file cho nhà in")}</h2>
            <p className="muted">
              {t(
                "Chọn một nhà in ở danh sách. Quilmora soạn sẵn thư đặt in kèm thông tin của bạn và link file in, bạn chỉ việc bấm gửi. Sau đó bạn và nhà in tự làm việc với nhau.",
              )}
            </p>
          </section>
        )}
      </div>
    </div>
  );
}
