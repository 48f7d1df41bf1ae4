import { isDamagedAlbum, loadAlbum, type AlbumListEntry, type AlbumSummary } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { Link, useNavigate } from "react-router";
import { useServices, useSession } from "../app-context";
import { PlacesHost } from "../album-places/places-host";
import { UpdateCard } from "../shell/update-card";
import { ConfirmDialog } from "../kit/confirm-dialog";
import { useAlbumFiles, type AlbumFileJob, type UseAlbumFiles } from "../data-safety/use-album-files";
import { useAutoBackup } from "../data-safety/use-auto-backup";
import { ErrorNote } from "../error-note";
import { IconLink } from "../kit/icon-button";
import {
  BackupIcon,
  Delete,
  Duplicate,
  ExportIcon,
  MoreIcon,
  Plus,
  RestoreBackupIcon,
  TemplateIcon,
  WarnIcon,
} from "../kit/icons";
import { useContextMenu } from "../menu/context-menu";
import { SEPARATOR, type MenuEntry } from "../menu/menu-model";
import { AppHeader } from "../menu/menu-bar";
import { PageMeta } from "../kit/page-meta";
import { useSettingsDialog } from "../settings/settings-dialog-state";
import { Spinner } from "../kit/spinner";
import { useToast } from "../kit/toast";
import { AppInviteCard } from "../app-invite/app-invite-card";
import { SpreadCanvas } from "../views/spread-canvas";
import { ConnectVarsheenButton } from "../varsheen/connect";
import { useVarsheenAlbums, VarsheenAlbums, VarsheenInviteCard } from "../varsheen/varsheen-albums";
import { useImportLeftovers } from "../photos/use-import-leftovers";
import { DamagedAlbumCard } from "./damaged-album-card";
import { albumCountText, cardFacts } from "./home-model";
import { albumToReopen, takeReopenCheck } from "./reopen-album";
import { OpenAlbum, type OpenAlbumGlance } from "../open-album";
import { AnimatedIcon } from "../kit/animated-icon";

const editorPath = (id: string) => `/album/${id}`;

/** The album read whole for its cover, again whenever it changed. */
function useCoverAlbum(summary: AlbumSummary): Album | null {
  const { albums } = useServices();
  const { user } = useSession();
  const [album, setAlbum] = useState<Album | null>(null);
  const userId = user?.id;
  useEffect(() => {
    if (!userId) return;
    let live = true;
    loadAlbum(albums, summary.id, userId).then(
      (loaded) => live && setAlbum(loaded),
      // A cover that cannot be read leaves the empty cover area; the album still opens and reports its own error.
      () => live && setAlbum(null),
    );
    return () => {
      live = false;
    };
  }, [albums, userId, summary.id, summary.updatedAt]);
  return album;
}

/**
 * The album as it is now when it is open on the page (an import its screen left still runs into it), else null.
 * Once it has closed and its last save has ended, `onSettled` has the list read again; until that reading
 * brings a new summary, the card goes on showing the album as it last was, never the count it had when drawn.
 */
function useOpenGlance(summary: AlbumSummary, onSettled: () => void): OpenAlbumGlance | null {
  const { albums } = useServices();
  const userId = useSession().user?.id ?? "";
  const key = OpenAlbum.key(userId, summary.id);
  const live = useSyncExternalStore(
    useCallback((changed) => OpenAlbum.watch(albums, changed), [albums]),
    () => OpenAlbum.glance(albums, key),
  );
  const [last, setLast] = useState<{ readonly of: AlbumSummary; readonly glance: OpenAlbumGlance } | null>(null);
  if (live && (last?.glance !== live || last.of !== summary)) setLast({ of: summary, glance: live });
  const settled = !live && last !== null && last.of === summary;
  useEffect(() => {
    if (settled) onSettled();
  }, [settled, onSettled]);
  return live ?? (last?.of === summary ? last.glance : null);
}

interface AlbumCardProps {
  readonly summary: AlbumSummary;
  readonly now: number;
  readonly onDelete: (summary: AlbumSummary) => void;
  /** Absent where no file actions are offered. */
  readonly files?: UseAlbumFiles;
  /** The album was open on the page and its last save has ended: its stored summary is newer than this one. */
  readonly onSettled: () => void;
}

/** One album: its first spread, name and facts, with the card menu on "More" and on a right click. */
export function AlbumCard({ summary, now, onDelete, files, onSettled }: AlbumCardProps) {
  const navigate = useNavigate();
  const album = useCoverAlbum(summary);
  const open = useOpenGlance(summary, onSettled);
  // The album's last save, as it closed with no screen showing it, failed: told on its screens too.
  const unsaved = useImportLeftovers(summary.id).unsaved !== null;
  const { menu, openMenu } = useContextMenu();
  const { id, name } = summary;
  const first = album?.spreads[0];

  const entries: MenuEntry[] = [
    { label: t("Mở tiếp"), onSelect: () => void navigate(editorPath(id)) },
    { label: t("Thêm ảnh và tự dàn trang"), onSelect: () => void navigate(`${editorPath(id)}/anh`) },
    { label: t("Xuất file"), icon: ExportIcon, onSelect: () => void navigate(`${editorPath(id)}/xuat`) },
    SEPARATOR,
    ...(files
      ? [
          {
            label: t("Sao lưu ra file"),
            icon: BackupIcon,
            disabled: files.job !== null,
            onSelect: () => void files.backup(summary),
          },
          {
            label: t("Nhân bản album"),
            icon: Duplicate,
            disabled: files.job !== null,
            onSelect: () => void files.duplicate(summary),
          },
          {
            label: t("Dùng làm mẫu cho bộ ảnh khác"),
            icon: TemplateIcon,
            disabled: files.job !== null,
            onSelect: () => void files.asTemplate(summary),
          },
          SEPARATOR,
        ]
      : []),
    { label: t("Xoá album"), icon: Delete, danger: true, onSelect: () => onDelete(summary) },
  ];

  return (
    <article className="album-card card" onContextMenu={(event) => openMenu(event, entries)}>
      <Link className="album-card-cover" to={editorPath(id)} aria-label={t("Mở tiếp album {name}", { name })}>
        {album && first ? (
          <SpreadCanvas album={album} spread={first} width={560} label={t("Trang đầu của album {name}", { name })} />
        ) : (
          <span className="album-card-blank" />
        )}
      </Link>
      <div className="album-card-body">
        <h2 className="album-card-name" title={name}>
          {name}
        </h2>
        <div className="album-card-actions">
          <IconLink icon={ExportIcon} label={t("Xuất file")} to={`${editorPath(id)}/xuat`} />
          <button
            type="button"
            className="ib ib-md ib-danger"
            aria-label={t("Xoá album")}
            data-tip={t("Xoá album")}
            onClick={() => onDelete(summary)}
          >
            <Delete aria-hidden="true" size={18} className="ic" />
          </button>
          <button
            type="button"
            className="ib ib-md"
            aria-label={t("Thêm thao tác: sao lưu, nhân bản, dùng làm mẫu")}
            aria-haspopup="menu"
            data-tip={t("Thêm thao tác")}
            onClick={(event) => openMenu(event, entries)}
          >
            <MoreIcon aria-hidden="true" size={18} className="ic" />
          </button>
        </div>
        <p className="album-card-facts muted">
          {cardFacts(open ? { ...summary, photoCount: open.photoCount } : summary, now)}
        </p>
        {open?.importing ? (
          <p className="album-card-import" role="status">
            <AnimatedIcon name="import" />
            <span>
              {t("Đang nhập ảnh {done} trên {total}…", { done: open.importing.done, total: open.importing.total })}
            </span>
          </p>
        ) : unsaved ? (
          <p className="album-card-unsaved" role="status">
            <WarnIcon aria-hidden="true" size={16} className="ic ic-filled" />
            <span>{t("Thay đổi cuối chưa lưu được: mở album để xem")}</span>
          </p>
        ) : null}
      </div>
      {menu}
    </article>
  );
}

/** Inputs accepting a backup: its extension, its own type, and the ZIP type some systems report for it. */
const BACKUP_ACCEPT = ".quilmora,application/x-quilmora,application/zip";

function OpenBackupButton({ onClick, disabled }: { onClick: () => void; disabled: boolean }) {
  return (
    <button
      type="button"
      className="btn"
      disabled={disabled}
      title={t("Mở file .quilmora đã sao lưu (từ máy này hoặc máy khác)")}
      onClick={onClick}
    >
      <RestoreBackupIcon aria-hidden="true" size={18} className="ic" />
      {t("Mở file sao lưu")}
    </button>
  );
}

/** The running backup or restore, by photos. */
function FileJobLine({ job }: { job: AlbumFileJob }) {
  const text =
    job.kind === "backup"
      ? t('Đang sao lưu "{name}": {done}/{total} ảnh…', { name: job.name, done: job.done, total: job.total })
      : t('Đang mở "{name}": {done}/{total} ảnh…', { name: job.name, done: job.done, total: job.total });
  const percent = job.total > 0 ? Math.min(100, (job.done / job.total) * 100) : 5;
  return (
    <div className="home-job">
      <p role="status" aria-live="polite">
        {text}
      </p>
      <div className="set-bar" aria-hidden="true">
        <span style={{ width: `${percent}%` }} />
      </div>
    </div>
  );
}

/** Starts the automatic backup once when the album list opens, never in safe mode; draws nothing. */
export function AutoBackupOnOpen() {
  const { safeMode } = useServices();
  const { prefs, status, run } = useAutoBackup();
  const started = useRef(false);
  const ready = !safeMode.on && prefs.enabled && status?.permission === "granted";
  useEffect(() => {
    if (!ready || started.current) return;
    started.current = true;
    void run("open");
  }, [ready, run]);
  return null;
}

/** An open album of page shapes: one large empty frame on the left page, two on the right. */
function OpenAlbumArt() {
  return (
    <svg className="home-start-art" viewBox="0 0 240 140" aria-hidden="true">
      <rect x="8" y="10" width="110" height="120" rx="4" className="art-page" />
      <rect x="122" y="10" width="110" height="120" rx="4" className="art-page" />
      <rect x="20" y="24" width="86" height="92" rx="3" className="art-frame" />
      <rect x="134" y="24" width="86" height="42" rx="3" className="art-frame" />
      <rect x="134" y="74" width="86" height="42" rx="3" className="art-frame" />
    </svg>
  );
}

/** The start panel for a user without albums. */
export function HomeStart({
  onOpenBackup,
  busy,
  connect = false,
}: {
  onOpenBackup?: () => void;
  busy?: boolean;
  /** Offer linking the partner photo service. */
  connect?: boolean;
}) {
  return (
    <section className="home-start card">
      <OpenAlbumArt />
      <h1>{t("Làm album đầu tiên")}</h1>
      <p className="muted">
        {t("Chọn cỡ album, thả ảnh vào, Quilmora tự dàn trang. Bạn sửa từng trang rồi xuất file cho xưởng in.")}
      </p>
      <Link className="btn btn-primary btn-lg" to="/album/moi">
        <Plus aria-hidden="true" size={20} />
        {t("Tạo album mới")}
      </Link>
      {onOpenBackup || connect ? (
        <div className="home-start-more">
          {onOpenBackup ? <OpenBackupButton onClick={onOpenBackup} disabled={busy ?? false} /> : null}
          {connect ? (
            <ConnectVarsheenButton returnTo="/album" primary={false} label={t("Lấy ảnh khách chọn từ Varsheen")} />
          ) : null}
        </div>
      ) : null}
    </section>
  );
}

/**
 * The notes of the page's corner, the update card and the notes about the albums' places, held in the page's flow:
 * floating in the corner they would cover album cards and the start panel's buttons in a small window.
 */
function HomeNotes() {
  return (
    <div className="home-notes">
      <PlacesHost placement="page" />
      <UpdateCard />
    </div>
  );
}

/** "/album": the user's albums, newest change first, or the start panel. */
export default function HomePage() {
  const { albums, recentAlbum, settings, clock, importLeftovers } = useServices();
  const { user } = useSession();
  const navigate = useNavigate();
  const [list, setList] = useState<AlbumListEntry[] | undefined>(undefined);
  const [deleting, setDeleting] = useState<Pick<AlbumListEntry, "id" | "name"> | null>(null);
  const [toast, showToast] = useToast();
  const { openSettings } = useSettingsDialog();
  const partner = useVarsheenAlbums();
  const userId = user?.id;

  const [serial, setSerial] = useState(0);
  const reload = useCallback(() => setSerial((value) => value + 1), []);
  const files = useAlbumFiles(reload, showToast);
  const busy = files.job !== null;
  const picker = useRef<HTMLInputElement>(null);
  const openBackup = useCallback(() => picker.current?.click(), []);

  useEffect(() => {
    if (!userId) return;
    let live = true;
    // A failure is not caught here: the page-wide error display shows it and the spinner stays.
    void albums.list(userId).then((summaries) => {
      if (live) setList(summaries);
    });
    return () => {
      live = false;
    };
  }, [albums, userId, serial]);

  useEffect(() => {
    if (!list || takeReopenCheck()) return;
    const id = albumToReopen({
      enabled: settings.get()["general.reopenLastAlbum"],
      lastId: recentAlbum.get(),
      existingIds: list.filter((entry) => !isDamagedAlbum(entry)).map((summary) => summary.id),
      alreadyChecked: false,
    });
    if (id) void navigate(editorPath(id), { replace: true });
  }, [list, settings, recentAlbum, navigate]);

  const remove = async (summary: Pick<AlbumListEntry, "id">) => {
    // An import its screen left behind may still hold the album open, saving it as photos arrive: that copy is
    // closed before the record goes, so nothing writes it back. A failure reaches the page-wide display; the
    // confirmation stays open, to be answered again.
    if (userId) await OpenAlbum.remove({ albums, importLeftovers }, userId, summary.id);
    else await albums.remove(summary.id);
    setDeleting(null);
    showToast(t("Đã xoá album"));
    reload();
  };

  const now = clock.now();
  return (
    <div className="app-frame">
      <PageMeta title={t("Album của tôi")} />
      <AppHeader
        extra={{
          file: [{ label: t("Mở file sao lưu…"), icon: RestoreBackupIcon, disabled: busy, onSelect: openBackup }],
        }}
      />
      <input
        ref={picker}
        type="file"
        hidden
        accept={BACKUP_ACCEPT}
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          // Emptied at once, so that choosing the same file again still opens it.
          event.currentTarget.value = "";
          if (file) void files.restore(file);
        }}
      />
      {list === undefined ? (
        <main className="page-center">
          <HomeNotes />
          <Spinner label={t("Đang mở danh sách album…")} />
        </main>
      ) : list.length === 0 ? (
        <main className="page-center">
          <HomeNotes />
          {files.job ? <FileJobLine job={files.job} /> : null}
          {files.error ? <ErrorNote error={files.error} onClose={files.clearError} /> : null}
          <HomeStart onOpenBackup={openBackup} busy={busy} connect={partner.canConnect} />
          <VarsheenAlbums model={partner} />
        </main>
      ) : (
        <main className="home">
          <header className="home-head">
            <h1>
              {t("Album của tôi")} <span className="home-count muted">{albumCountText(list.length)}</span>
            </h1>
            <div className="home-head-actions">
              <OpenBackupButton onClick={openBackup} disabled={busy} />
              <Link className="btn btn-primary" to="/album/moi">
                <Plus aria-hidden="true" size={18} />
                {t("Tạo album mới")}
              </Link>
            </div>
          </header>
          <HomeNotes />
          {files.job ? <FileJobLine job={files.job} /> : null}
          {files.error ? <ErrorNote error={files.error} onClose={files.clearError} /> : null}
          <div className="home-grid">
            {list.map((entry) =>
              isDamagedAlbum(entry) ? (
                <DamagedAlbumCard
                  key={entry.id}
                  entry={entry}
                  onDelete={setDeleting}
                  onSaved={(file) => showToast(t('Đã lưu "{file}" vào thư mục Tải về của trình duyệt.', { file }))}
                />
              ) : (
                <AlbumCard
                  key={entry.id}
                  summary={entry}
                  now={now}
                  onDelete={setDeleting}
                  files={files}
                  onSettled={reload}
                />
              ),
            )}
          </div>
          <VarsheenAlbums model={partner} />
          <AutoBackupOnOpen />
          {partner.canConnect ? (
            <div className="home-tools-row">
              <VarsheenInviteCard />
            </div>
          ) : null}
          <p className="home-tools muted">
            <BackupIcon aria-hidden="true" size={16} className="ic" />
            <button type="button" className="btn-link" onClick={() => openSettings("luu-tru")}>
              {t("Tự sao lưu: xem ở Cài đặt › Lưu trữ và sao lưu")}
            </button>
          </p>
        </main>
      )}
      {deleting ? (
        <ConfirmDialog
          title={t('Xoá album "{name}"?', { name: deleting.name })}
          body={t(
            'Album và lịch sử của album sẽ bị xoá khỏi máy này. Ảnh gốc trong thư mục của bạn không bị ảnh hưởng. Muốn giữ lại, hãy "Sao lưu ra file" trước.',
          )}
          confirm={t("Xoá album")}
          working={t("Đang xoá…")}
          danger
          onConfirm={() => remove(deleting)}
          onCancel={() => setDeleting(null)}
        />
      ) : null}
      {list === undefined ? null : <AppInviteCard moment="home" />}
      {toast}
    </div>
  );
}
