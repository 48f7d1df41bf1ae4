import type { VarsheenAlbumsResult, VarsheenConnectOutcome, VarsheenStatus } from "@quilmora/application";
import { varsheenAlbumTitle, type VarsheenAlbum } from "@quilmora/domain";
import { fmtDate, t } from "@quilmora/i18n";
import { useCallback, useEffect, useState } from "react";
import { Link } from "react-router";
import { useServices, useSession } from "../app-context";
import { ConfirmDialog } from "../kit/confirm-dialog";
import { VarsheenUnlinkIcon } from "../kit/icons";
import { ConnectVarsheenButton, useConnectOutcome, VarsheenConnectNote } from "./connect";
import { useOnWindowReturn } from "./window-return";
import "./varsheen.css";

/** Albums shown before "Show all". */
const FIRST_ALBUMS = 8;

export interface VarsheenAlbumsModel {
  /** Null while loading. */
  readonly state: VarsheenAlbumsResult | null;
  readonly status: VarsheenStatus | null;
  readonly outcome: VarsheenConnectOutcome | null;
  readonly clearOutcome: () => void;
  readonly load: () => void;
  readonly disconnect: () => Promise<void>;
  /** The albums could not be read because no partner account is linked. */
  readonly canConnect: boolean;
}

/**
 * The partner albums of the signed-in user with the link state, read together. While no account is linked, a
 * return to the window reads again: a connect made in another window (the system browser) shows up at once.
 */
export function useVarsheenAlbums(): VarsheenAlbumsModel {
  const { varsheen } = useServices();
  const { user } = useSession();
  const [outcome, clearOutcome] = useConnectOutcome();
  const [read, setRead] = useState<{
    readonly userId: string;
    readonly status: VarsheenStatus | null;
    readonly albums: VarsheenAlbumsResult;
  } | null>(null);
  const [serial, setSerial] = useState(0);
  const load = useCallback(() => setSerial((value) => value + 1), []);
  const userId = user?.id;

  useEffect(() => {
    if (!userId) return;
    let live = true;
    void Promise.all([
      varsheen.status().catch(() => null),
      varsheen.albums().catch((): VarsheenAlbumsResult => ({ ok: false, reason: "network" })),
    ]).then(([status, albums]) => {
      if (live) setRead({ userId, status, albums });
    });
    return () => {
      live = false;
    };
  }, [varsheen, userId, serial]);

  // Another user's answer is never shown; a reload for the same user keeps the last answer until the new one.
  const current = read !== null && read.userId === userId ? read : null;
  const state = current?.albums ?? null;
  const status = current?.status ?? null;
  const canConnect = state !== null && !state.ok && state.reason === "not_connected";
  useOnWindowReturn(canConnect, load);

  const disconnect = useCallback(async () => {
    await varsheen.disconnect().catch(() => false);
    load();
  }, [varsheen, load]);

  return { state, status, outcome, clearOutcome, load, disconnect, canConnect };
}

/** Failures worth a retry button: the others (not linked, feature off, signed out) hide the section. */
const RETRYABLE = new Set(["unavailable", "network", "too_many"]);

/** The home page's section of partner albums. */
export function VarsheenAlbums({ model }: { readonly model: VarsheenAlbumsModel }) {
  const { user } = useSession();
  const [all, setAll] = useState(false);
  const [asking, setAsking] = useState(false);
  const { state, status, outcome, clearOutcome } = model;
  const note = <VarsheenConnectNote outcome={outcome} onClose={clearOutcome} />;

  if (state === null || (!state.ok && !RETRYABLE.has(state.reason))) {
    return outcome ? <section className="varsheen-albums">{note}</section> : null;
  }
  if (!state.ok) {
    return (
      <section className="varsheen-albums">
        {note}
        <p className="muted">{t("Chưa lấy được album trên Varsheen.")}</p>
        <button type="button" className="btn" onClick={model.load}>
          {t("Thử lại")}
        </button>
      </section>
    );
  }
  const shown = all ? state.albums : state.albums.slice(0, FIRST_ALBUMS);
  return (
    <section className="varsheen-albums" aria-labelledby="varsheen-albums-title">
      {note}
      <header className="varsheen-albums-head">
        <h2 id="varsheen-albums-title">{t("Album trên Varsheen")}</h2>
        <p className="muted">
          {t('Đã kết nối tài khoản Varsheen {email}. Bấm "Tạo album" để lấy ảnh khách đã chọn vào Quilmora.', {
            email: status?.varsheenEmail ?? user?.email ?? "",
          })}
        </p>
        <button type="button" className="btn btn-small" onClick={() => setAsking(true)}>
          <VarsheenUnlinkIcon aria-hidden="true" size={16} className="ic" />
          {t("Ngắt kết nối")}
        </button>
      </header>
      {state.albums.length === 0 ? (
        <p className="muted">{t("Tài khoản Varsheen này chưa có album nào.")}</p>
      ) : (
        <div className="varsheen-grid">
          {shown.map((album) => (
            <VarsheenAlbumCard key={album.id} album={album} />
          ))}
        </div>
      )}
      {!all && state.albums.length > FIRST_ALBUMS ? (
        <button type="button" className="btn" onClick={() => setAll(true)}>
          {t("Xem tất cả {n} album", { n: state.albums.length })}
        </button>
      ) : null}
      {asking ? (
        <ConfirmDialog
          title={t("Ngắt kết nối Varsheen?")}
          body={t(
            'Quilmora thôi xem album Varsheen của bạn. Album và ảnh đã tạo trong Quilmora vẫn giữ nguyên. Muốn dùng lại, bấm "Kết nối Varsheen".',
          )}
          confirm={t("Ngắt kết nối")}
          onConfirm={() => {
            setAsking(false);
            void model.disconnect();
          }}
          onCancel={() => setAsking(false)}
        />
      ) : null}
    </section>
  );
}

/** The meta line of a partner album card. */
export function albumMetaText(album: VarsheenAlbum): string {
  const when = album.updatedAt ?? album.createdAt;
  return [
    album.likesCount > 0 ? t("{n} ảnh khách chọn", { n: album.likesCount }) : t("Khách chưa chọn ảnh"),
    t("{n} ảnh", { n: album.filesCount }),
    album.hasEdited ? t("có ảnh đã chỉnh") : "",
    when === null ? "" : fmtDate(when),
  ]
    .filter((part) => part !== "")
    .join(" · ");
}

export const newAlbumFromPath = (albumId: string) => `/album/moi?varsheen=${encodeURIComponent(albumId)}`;

function VarsheenAlbumCard({ album }: { readonly album: VarsheenAlbum }) {
  const title = varsheenAlbumTitle(album);
  const to = newAlbumFromPath(album.id);
  return (
    <article className="varsheen-card card">
      <Link
        className="varsheen-card-cover"
        to={to}
        aria-label={t('Tạo album Quilmora từ album Varsheen "{name}"', { name: title })}
      >
        {album.coverUrl ? (
          <img src={album.coverUrl} alt="" loading="lazy" referrerPolicy="no-referrer" />
        ) : (
          <span className="varsheen-card-blank" />
        )}
      </Link>
      <div className="varsheen-card-body">
        <h3 className="varsheen-card-name" title={album.name}>
          {title}
        </h3>
        <p className="muted">{albumMetaText(album)}</p>
        <Link className="btn btn-small btn-primary" to={to}>
          {t("Tạo album")}
        </Link>
      </div>
    </article>
  );
}

/** Among the home page's tools, for users who have albums but no linked partner account. */
export function VarsheenInviteCard() {
  return (
    <section className="varsheen-invite card" aria-labelledby="varsheen-invite-title">
      <h2 id="varsheen-invite-title">{t("Album trên Varsheen")}</h2>
      <p className="muted">
        {t("Kết nối tài khoản Varsheen cùng email để tạo album in từ ảnh khách đã chọn. Quilmora chỉ được xem.")}
      </p>
      <ConnectVarsheenButton returnTo="/album" primary={false} />
    </section>
  );
}
