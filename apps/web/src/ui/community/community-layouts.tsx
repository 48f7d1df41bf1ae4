import type { AppError } from "@quilmora/application";
import { downloadCommunityLayout, loadCommunityPage, toAppError } from "@quilmora/application";
import {
  ANONYMOUS_AUTHOR,
  COMMUNITY_GROUPS,
  type CommunityGroup,
  type CommunityLayout,
  type CommunityQuery,
  type LayoutTemplate,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useState, type MouseEvent } from "react";
import { useServices } from "../app-context";
import { ErrorNote } from "../error-note";
import { ReportIcon } from "../kit/icons";
import { useContextMenu } from "../menu/context-menu";
import { SEPARATOR } from "../menu/menu-model";
import { Spinner } from "../kit/spinner";
import { ReportDialog } from "./report-dialog";
import "./community.css";

type Sort = NonNullable<CommunityQuery["sort"]>;
type Kind = CommunityLayout["kind"];

const ALL_GROUPS = "";
const SORTS: readonly { readonly value: Sort; readonly label: string }[] = Object.freeze([
  { value: "popular", label: "Dùng nhiều" },
  { value: "new", label: "Mới" },
]);

/** What failed, with the way to try it again (none for taking a layout: pressing it again does). */
interface Failure {
  readonly error: AppError;
  readonly retry: "first" | "more" | null;
}

export interface CommunityLayoutsProps {
  /** The least number of photos a layout must have, or null for any. */
  readonly photos: number | null;
  /** Whether a layout of that kind can be used in this album. */
  readonly kindOk: (kind: Kind) => boolean;
  /**
   * The layout taken into "My layouts"; the editor stores and applies it, or answers false when it could not keep
   * it (and says why itself).
   */
  readonly onUse: (layout: LayoutTemplate) => boolean | void;
  readonly toast: (message: string) => void;
}

/** "Ẩn danh" is the service's word for an anonymous author; any other name is shown as the author wrote it. */
const authorShown = (author: string) => (author === ANONYMOUS_AUTHOR ? t("Ẩn danh") : author);

export const previewUrl = (id: string) => `/api/community/layouts/${encodeURIComponent(id)}/preview.webp`;

/** The approved layouts other users shared, page by page: take one into "My layouts", or report it. */
export function CommunityLayouts({ photos, kindOk, onUse, toast }: CommunityLayoutsProps) {
  const { community, id: newId, publicOrigin } = useServices();
  const [group, setGroup] = useState<CommunityGroup | typeof ALL_GROUPS>(ALL_GROUPS);
  const [sort, setSort] = useState<Sort>("popular");
  /** The pages loaded for one choice of filters; another choice shows nothing until its first page is in. */
  const [loaded, setLoaded] = useState<{
    readonly key: string;
    readonly items: readonly CommunityLayout[];
    readonly cursor: string | null;
    readonly error: Failure | null;
  } | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [reporting, setReporting] = useState<CommunityLayout | null>(null);
  const [attempt, setAttempt] = useState(0);
  const { menu, openMenu } = useContextMenu();
  const key = JSON.stringify([group, sort, photos, attempt]);
  const current = loaded?.key === key ? loaded : null;
  const items = current?.items ?? null;
  const cursor = current?.cursor ?? null;
  const error = current?.error ?? null;
  const setError = (failure: Failure | null) => setLoaded((now) => (now === null ? now : { ...now, error: failure }));

  const query = (next?: string): CommunityQuery => ({
    ...(group === ALL_GROUPS ? {} : { group }),
    ...(photos === null ? {} : { photos }),
    sort,
    ...(next === undefined ? {} : { cursor: next }),
  });

  useEffect(() => {
    let live = true;
    const started = JSON.stringify([group, sort, photos, attempt]);
    loadCommunityPage(community, {
      ...(group === ALL_GROUPS ? {} : { group }),
      ...(photos === null ? {} : { photos }),
      sort,
    }).then(
      (page) => {
        if (live) setLoaded({ key: started, items: page.items, cursor: page.next, error: null });
      },
      (failure: unknown) => {
        // A failed first page empties the list.
        const error: Failure = { error: toAppError(failure, "QMR-705"), retry: "first" };
        if (live) setLoaded({ key: started, items: [], cursor: null, error });
      },
    );
    // Answers for filters already left behind are dropped.
    return () => {
      live = false;
    };
  }, [community, group, sort, photos, attempt]);

  const loadMore = () => {
    if (cursor === null) return;
    setError(null);
    loadCommunityPage(community, query(cursor)).then(
      (page) =>
        setLoaded((now) =>
          now?.key === key ? { ...now, items: [...now.items, ...page.items], cursor: page.next } : now,
        ),
      (failure: unknown) =>
        setLoaded((now) =>
          now?.key === key ? { ...now, error: { error: toAppError(failure, "QMR-705"), retry: "more" } } : now,
        ),
    );
  };

  const take = async (entry: CommunityLayout) => {
    setBusy(entry.id);
    setError(null);
    try {
      const layout = await downloadCommunityLayout(community, entry, `cd${newId()}`);
      if (onUse(layout) !== false) toast(t('Đã thêm "{name}" vào Mẫu của tôi', { name: layout.name }));
    } catch (failure) {
      setError({ error: toAppError(failure, "QMR-705"), retry: null });
    } finally {
      setBusy(null);
    }
  };

  const onMenu = (event: MouseEvent<HTMLElement>, entry: CommunityLayout) =>
    openMenu(event, [
      { label: t("Dùng mẫu này"), onSelect: () => void take(entry) },
      SEPARATOR,
      { label: t("Báo cáo mẫu này"), onSelect: () => setReporting(entry) },
    ]);

  const retry = () => (error?.retry === "more" ? loadMore() : setAttempt((n) => n + 1));
  const shown = items?.filter((entry) => kindOk(entry.kind)) ?? null;

  return (
    <div className="community-layouts">
      <select
        aria-label={t("Nhóm mẫu cộng đồng")}
        value={group}
        onChange={(event) => setGroup(event.target.value as CommunityGroup | typeof ALL_GROUPS)}
      >
        <option value={ALL_GROUPS}>{t("Mọi nhóm")}</option>
        {COMMUNITY_GROUPS.map((value) => (
          <option key={value} value={value}>
            {t(value)}
          </option>
        ))}
      </select>
      <div role="group" aria-label={t("Sắp xếp")} className="chip-row">
        {SORTS.map((choice) => (
          <button
            key={choice.value}
            type="button"
            className="chip"
            aria-pressed={sort === choice.value}
            onClick={() => setSort(choice.value)}
          >
            {t(choice.label)}
          </button>
        ))}
      </div>
      {error && (
        <ErrorNote
          error={error.error}
          action={
            error.retry === null ? undefined : (
              <button type="button" className="btn btn-sm" onClick={retry}>
                {t("Thử lại")}
              </button>
            )
          }
        />
      )}
      {shown === null ? (
        <Spinner label={t("Đang tải kho cộng đồng…")} />
      ) : shown.length === 0 && !error ? (
        <p className="browser-hint">
          {t(
            'Chưa có mẫu nào hợp bộ lọc. Bạn có mẫu đẹp? Bấm chuột phải vào mẫu trong "Mẫu của tôi" rồi chọn Chia sẻ lên kho cộng đồng.',
          )}
        </p>
      ) : (
        <ul className="community-grid">
          {shown.map((entry) => {
            const author = authorShown(entry.author);
            const values = { name: entry.name, n: entry.photoCount, author };
            return (
              <li
                key={entry.id}
                className={entry.kind === "spread" ? "community-cell wide" : "community-cell"}
                onContextMenu={(event) => onMenu(event, entry)}
              >
                <button
                  type="button"
                  className="community-use"
                  title={t("{name}, {n} ảnh, của {author}", values)}
                  aria-label={t("Dùng mẫu {name}, {n} ảnh, của {author}", values)}
                  disabled={busy === entry.id}
                  onClick={() => void take(entry)}
                >
                  <img src={previewUrl(entry.id)} alt="" loading="lazy" />
                  <span className="community-name">{entry.name}</span>
                  <span className="layout-count">{entry.photoCount}</span>
                </button>
                <div className="community-by">
                  <span>{t("của")} </span>
                  {entry.authorSlug ? (
                    <a
                      href={`${publicOrigin}/tac-gia/${encodeURIComponent(entry.authorSlug)}/`}
                      target="_blank"
                      rel="noopener noreferrer"
                      title={t("Xem trang tác giả {author}", { author })}
                    >
                      {author}
                    </a>
                  ) : (
                    <span>{author}</span>
                  )}
                  <button
                    type="button"
                    className="community-report"
                    aria-label={t("Báo cáo mẫu {name}", { name: entry.name })}
                    title={t("Báo cáo mẫu này")}
                    onClick={() => setReporting(entry)}
                  >
                    <ReportIcon aria-hidden="true" size={14} />
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {cursor !== null && shown !== null && (
        <button type="button" className="btn btn-sm" onClick={loadMore}>
          {t("Xem thêm")}
        </button>
      )}
      {reporting && (
        <ReportDialog id={reporting.id} name={reporting.name} onClose={() => setReporting(null)} toast={toast} />
      )}
      {menu}
    </div>
  );
}
