import { loadAlbum, type AlbumSummary } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useState } from "react";
import { Link, useNavigate } from "react-router";
import { useServices, useSession } from "../app-context";
import { ConfirmDialog } from "../confirm-dialog";
import { IconLink } from "../icon-button";
import { Delete, ExportIcon, MoreIcon, Plus } from "../icons";
import { useContextMenu } from "../menu/context-menu";
import { SEPARATOR, type MenuEntry } from "../menu/menu-model";
import { AppHeader } from "../menu/menu-bar";
import { PageMeta } from "../page-meta";
import { Spinner } from "../spinner";
import { useToast } from "../toast";
import { SpreadCanvas } from "../views/spread-canvas";
import { albumCountText, cardFacts } from "./home-model";
import { albumToReopen, takeReopenCheck } from "./reopen-album";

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

interface AlbumCardProps {
  readonly summary: AlbumSummary;
  readonly now: number;
  readonly onDelete: (summary: AlbumSummary) => void;
}

/** One album: its first spread, name and facts, with the card menu on "More" and on a right click. */
export function AlbumCard({ summary, now, onDelete }: AlbumCardProps) {
  const navigate = useNavigate();
  const album = useCoverAlbum(summary);
  const { menu, openMenu } = useContextMenu();
  const { id, name } = summary;
  const first = album?.spreads[0];

  const entries: MenuEntry[] = [
    { label: t("Mở tiếp"), onSelect: () => void navigate(editorPath(id)) },
    { label: t("Thêm ảnh và tự dàn trang"), onSelect: () => void navigate(`${editorPath(id)}/anh`) },
    { label: t("Xuất file"), icon: ExportIcon, onSelect: () => void navigate(`${editorPath(id)}/xuat`) },
    SEPARATOR,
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
            aria-label={t("Thêm thao tác")}
            aria-haspopup="menu"
            data-tip={t("Thêm thao tác")}
            onClick={(event) => openMenu(event, entries)}
          >
            <MoreIcon aria-hidden="true" size={18} className="ic" />
          </button>
        </div>
        <p className="album-card-facts muted">{cardFacts(summary, now)}</p>
      </div>
      {menu}
    </article>
  );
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
export function HomeStart() {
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
    </section>
  );
}

/** "/album": the user's albums, newest change first, or the start panel. */
export default function HomePage() {
  const { albums, recentAlbum, settings, clock } = useServices();
  const { user } = useSession();
  const navigate = useNavigate();
  const [list, setList] = useState<AlbumSummary[] | undefined>(undefined);
  const [deleting, setDeleting] = useState<AlbumSummary | null>(null);
  const [toast, showToast] = useToast();
  const userId = user?.id;

  const [serial, setSerial] = useState(0);
  const reload = useCallback(() => setSerial((value) => value + 1), []);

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
      existingIds: list.map((summary) => summary.id),
      alreadyChecked: false,
    });
    if (id) void navigate(editorPath(id), { replace: true });
  }, [list, settings, recentAlbum, navigate]);

  const remove = async (summary: AlbumSummary) => {
    // A failure reaches the page-wide display; the confirmation stays open.
    await albums.remove(summary.id);
    setDeleting(null);
    showToast(t("Đã xoá album"));
    reload();
  };

  const now = clock.now();
  return (
    <div className="app-frame">
      <PageMeta title={t("Album của tôi")} />
      <AppHeader />
      {list === undefined ? (
        <main className="page-center">
          <Spinner label={t("Đang mở danh sách album…")} />
        </main>
      ) : list.length === 0 ? (
        <main className="page-center">
          <HomeStart />
        </main>
      ) : (
        <main className="home">
          <header className="home-head">
            <h1>
              {t("Album của tôi")} <span className="home-count muted">{albumCountText(list.length)}</span>
            </h1>
            <Link className="btn btn-primary" to="/album/moi">
              <Plus aria-hidden="true" size={18} />
              {t("Tạo album mới")}
            </Link>
          </header>
          <div className="home-grid">
            {list.map((summary) => (
              <AlbumCard key={summary.id} summary={summary} now={now} onDelete={setDeleting} />
            ))}
          </div>
        </main>
      )}
      {deleting ? (
        <ConfirmDialog
          title={t('Xoá album "{name}"?', { name: deleting.name })}
          body={t(
            'Album và lịch sử của album sẽ bị xoá khỏi máy này. Ảnh gốc trong thư mục của bạn không bị ảnh hưởng. Muốn giữ lại, hãy "Sao lưu ra file" trước.',
          )}
          confirm={t("Xoá album")}
          danger
          onConfirm={() => void remove(deleting)}
          onCancel={() => setDeleting(null)}
        />
      ) : null}
      {toast}
    </div>
  );
}
