import {
  applySnapshot,
  listSnapshots,
  loadSnapshot,
  takeSnapshot,
  toAppError,
  type AlbumSnapshotInfo,
  type AppError,
  type SnapshotReason,
} from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState } from "react";
import { useServices } from "../../app-context";
import { ErrorNote } from "../../error-note";
import { IconButton } from "../../kit/icon-button";
import * as Icons from "../../kit/icons";
import { Modal } from "../../kit/modal";
import { SpreadCanvas } from "../../views/spread-canvas";
import { useNearViewport } from "../../views/use-near-viewport";
import type { EditorApi } from "../editor-types";
import "./dialogs.css";

const THUMB_WIDTH = 176;

const REASONS: Readonly<Record<SnapshotReason, string>> = {
  daily: "Bản đầu ngày",
  export: "Trước khi xuất bản in",
  "before-revert": "Trước khi quay về bản cũ",
};

/** Hour, minute, day, month and year, as the interface language writes them. */
export function versionTime(ms: number): string {
  return new Date(ms).toLocaleString(getLang() === "en" ? "en-GB" : "vi-VN", {
    hour: "2-digit",
    minute: "2-digit",
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
  });
}

export type HistoryEditor = Pick<EditorApi, "book" | "commitBook" | "setSpreadIndex" | "setPanel" | "notify">;

/** The toolbar's button of the "history" command. */
export function HistoryButton({ onClick, disabled }: { readonly onClick: () => void; readonly disabled?: boolean }) {
  return (
    <IconButton
      icon={Icons.HistoryIcon}
      label={t("Lịch sử: quay về bản đã lưu trước đó")}
      short={t("Lịch sử")}
      disabled={disabled}
      onClick={onClick}
    />
  );
}

/** The version's first spread, read and drawn once the row comes near the visible part of the list. */
function VersionThumb({ snapshotId }: { snapshotId: string }) {
  const { dataSafety } = useServices();
  const ref = useRef<HTMLDivElement>(null);
  const near = useNearViewport(ref);
  const [album, setAlbum] = useState<Album | null>(null);
  useEffect(() => {
    if (!near || album) return;
    let live = true;
    // A version that cannot be read keeps a blank thumbnail; going back to it shows the failure.
    loadSnapshot(dataSafety.snapshots, snapshotId).then(
      (loaded) => live && setAlbum(loaded),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [near, album, dataSafety, snapshotId]);
  const spread = album?.spreads[0];
  return (
    <div ref={ref} className="history-thumb" style={{ width: THUMB_WIDTH }}>
      {album && spread ? <SpreadCanvas album={album} spread={spread} width={THUMB_WIDTH} label="" fixed /> : null}
    </div>
  );
}

type Listing = { readonly kind: "loading" } | { readonly kind: "ready"; readonly list: AlbumSnapshotInfo[] };

/** The album's saved versions; going back to one is a single undo step, and the present is kept as a version. */
export function HistoryDialog({ editor }: { editor: HistoryEditor }) {
  const { dataSafety } = useServices();
  const heading = useId();
  const [listing, setListing] = useState<Listing>({ kind: "loading" });
  const [error, setError] = useState<AppError | null>(null);
  const [restoring, setRestoring] = useState<string | null>(null);
  const albumId = editor.book?.id ?? "";
  const close = () => editor.setPanel(null);

  useEffect(() => {
    let live = true;
    listSnapshots(dataSafety.snapshots, albumId).then(
      (list) => live && setListing({ kind: "ready", list }),
      (failure: unknown) => {
        if (!live) return;
        setError(toAppError(failure, "QMR-103", t("đọc lịch sử album")));
        setListing({ kind: "ready", list: [] });
      },
    );
    return () => {
      live = false;
    };
  }, [dataSafety, albumId]);

  const restore = async (info: AlbumSnapshotInfo) => {
    const current = editor.book;
    if (!current || restoring) return;
    const time = versionTime(info.takenAt);
    setRestoring(info.id);
    setError(null);
    try {
      const version = await loadSnapshot(dataSafety.snapshots, info.id);
      try {
        await takeSnapshot(dataSafety.snapshots, current, "before-revert", dataSafety.snapshotDeps);
      } catch (failure) {
        console.warn("[lịch sử album] giữ bản trước khi quay về", failure);
      }
      editor.commitBook((album) => applySnapshot(album, version));
      editor.setSpreadIndex(0);
      editor.notify(t("Đã quay về bản lúc {time}. Bấm Hoàn tác (Ctrl + Z) nếu muốn lấy lại bản vừa rồi.", { time }));
      close();
    } catch (failure) {
      const shown = toAppError(failure, "QMR-105", t("bản lúc {time}", { time }));
      console.error(`[${shown.code}]`, shown.message);
      setError(shown);
      setRestoring(null);
    }
  };

  return (
    <Modal onClose={close} labelledBy={heading} className="history-dialog">
      <div className="dialog-head">
        <h2 id={heading} className="dialog-title">
          {t("Lịch sử album")}
        </h2>
        <IconButton icon={Icons.Close} label={t("Đóng")} size="sm" onClick={close} />
      </div>
      <p className="muted">
        {t(
          "Quilmora tự lưu lại album vào lần sửa đầu mỗi ngày và trước mỗi lần xuất bản in, giữ 30 bản gần nhất trên máy này.",
        )}
      </p>
      {error ? <ErrorNote error={error} tone="warn" /> : null}
      {listing.kind === "loading" ? (
        <p role="status">{t("Đang mở lịch sử…")}</p>
      ) : listing.list.length === 0 ? (
        error ? null : (
          <p className="muted">
            {t(
              "Chưa có bản lưu nào. Quilmora lưu bản đầu tiên khi bạn sửa album vào một ngày khác, hoặc khi xuất bản in.",
            )}
          </p>
        )
      ) : (
        <ul className="history-list">
          {listing.list.map((info) => {
            const time = versionTime(info.takenAt);
            return (
              <li key={info.id} className="history-row">
                <VersionThumb snapshotId={info.id} />
                <div className="history-info">
                  <strong>{time}</strong>
                  <span className="history-reason">{t(REASONS[info.reason])}</span>
                  <span className="muted">
                    {`${t("{n} trang", { n: 2 * info.spreadCount })} · ${t("{n} ảnh", { n: info.photoCount })}`}
                  </span>
                </div>
                <button
                  type="button"
                  className="btn btn-small"
                  aria-label={t("Quay về bản lúc {time}", { time })}
                  disabled={restoring !== null}
                  onClick={() => void restore(info)}
                >
                  {restoring === info.id ? t("Đang mở…") : t("Quay về bản này")}
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={close}>
          {t("Đóng")}
        </button>
      </div>
    </Modal>
  );
}
