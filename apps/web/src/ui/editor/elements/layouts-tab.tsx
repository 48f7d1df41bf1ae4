import {
  addCustomLayout,
  applyLayout,
  isFrequent,
  layoutLimitNote,
  recordLayoutUse,
  removeCustomLayout,
  renameCustomLayout,
  toggleFavorite,
  type CommunityStatus,
  type LayoutTemplate,
  type PaneSide,
} from "@quilmora/domain";
import { libraryName, t } from "@quilmora/i18n";
import { layoutsForInterface } from "@quilmora/library";
import { memo, useMemo, useState, type MouseEvent } from "react";
import { useServices, useSession } from "../../app-context";
import { ConfirmDialog } from "../../kit/confirm-dialog";
import { StarIcon } from "../../kit/icons";
import { useContextMenu } from "../../menu/context-menu";
import { SEPARATOR, type MenuEntry } from "../../menu/menu-model";
import { NameDialog } from "../../kit/name-dialog";
import { PsdImport } from "../psd/psd-import";
import { useLayoutPrefs } from "../../account/use-layout-prefs";
import { CommunityLayouts } from "../../community/community-layouts";
import { useLayoutSharing } from "../../community/layout-sharing";
import { RejectedNotice } from "../../community/rejected-notice";
import { ShareBadge } from "../../community/share-badge";
import { ShareHint } from "../../community/share-hint";
import type { BrowserTabProps, BrowserView } from "./browser-props";
import { LayoutPreview } from "./layout-preview";
import {
  COMMUNITY,
  COUNTS,
  FAV,
  MY_LAYOUTS,
  offeredCategories,
  shownLayouts,
  shownSet,
  usableLayouts,
} from "./layout-list";
import { SideChoice } from "./side-choice";

/** CSS width of one page in a layout cell: one-page cells are 110 px wide, two-page cells 220 px. */
const PAGE_CELL = 110;
const ALL_SETS = "";

export type ApplyWhere = PaneSide | "both";

/** How a layout's name reads: the library's translated, the user's as typed. */
const nameOf = (layout: LayoutTemplate, own: boolean) => (own ? layout.name : libraryName(layout.name));

function countLabel(count: number): string {
  return count === 5 ? t("Từ 5 ảnh") : t("{n} ảnh", { n: count });
}

interface CellProps {
  readonly layout: LayoutTemplate;
  readonly own: boolean;
  readonly favorite: boolean;
  readonly frequent: boolean;
  /** Of the layout's newest submission to the community library. */
  readonly shareStatus: CommunityStatus | undefined;
  readonly view: BrowserView;
  readonly onApply: (layout: LayoutTemplate) => void;
  readonly onFavorite: (layout: LayoutTemplate) => void;
  readonly onMenu: (event: MouseEvent<HTMLElement>, layout: LayoutTemplate) => void;
}

const LayoutCell = memo(function LayoutCell({
  layout,
  own,
  favorite,
  frequent,
  shareStatus,
  view,
  onApply,
  onFavorite,
  onMenu,
}: CellProps) {
  const name = nameOf(layout, own);
  const n = layout.photoCount;
  const two = layout.kind === "spread";
  return (
    <div className={two ? "layout-cell two" : "layout-cell"} onContextMenu={(event) => onMenu(event, layout)}>
      <button
        type="button"
        className="layout-apply"
        title={t("{name} · {n} ảnh", { name, n })}
        aria-label={
          two
            ? t("Áp mẫu {name}, hai trang liền, {n} ảnh", { name, n })
            : t("Áp mẫu {name}, một trang, {n} ảnh", { name, n })
        }
        onClick={() => onApply(layout)}
      >
        <LayoutPreview layout={layout} spec={view.spec} photos={view.photos} vars={view.vars} pageWidth={PAGE_CELL} />
        <span className="layout-count">{n}</span>
        {frequent && !favorite && <span className="layout-mark">{t("Hay dùng")}</span>}
        {own && <span className="layout-name">{layout.name}</span>}
        {own && <ShareBadge status={shareStatus} />}
      </button>
      <button
        type="button"
        className={favorite ? "layout-star on" : "layout-star"}
        aria-pressed={favorite}
        aria-label={
          favorite ? t("Bỏ mẫu {name} khỏi yêu thích", { name }) : t("Thêm mẫu {name} vào yêu thích", { name })
        }
        title={favorite ? t("Bỏ khỏi yêu thích") : t("Thêm vào yêu thích")}
        onClick={() => onFavorite(layout)}
      >
        <StarIcon aria-hidden="true" size={14} fill={favorite ? "currentColor" : "none"} />
      </button>
    </div>
  );
});

/** The layout browser: sets, photo counts, and one click to apply. */
export function LayoutsTab({ view, browse, change }: BrowserTabProps) {
  const { id: newId, clock, metrics } = useServices();
  const { lang } = useSession();
  const { prefs, change: changePrefs } = useLayoutPrefs();
  const { menu, openMenu } = useContextMenu();
  const [renaming, setRenaming] = useState<LayoutTemplate | null>(null);
  const [deleting, setDeleting] = useState<LayoutTemplate | null>(null);
  const { editor, spec, twoPage, side } = view;
  const notify = (message: string) => editor.current.notify(message);
  const sharing = useLayoutSharing(prefs.custom, spec.pageWidthMm / spec.pageHeightMm, notify);

  const usable = useMemo(
    () => usableLayouts(prefs.custom, layoutsForInterface(lang), spec),
    [prefs.custom, lang, spec],
  );
  const offered = useMemo(() => offeredCategories(usable), [usable]);
  const set = shownSet(browse.layoutSet, offered);
  const groups = useMemo(
    () => shownLayouts(usable, prefs, set, browse.photoCount),
    [usable, prefs, set, browse.photoCount],
  );
  const own = useMemo(() => new Set(prefs.custom.map((layout) => layout.id)), [prefs.custom]);
  const favorites = useMemo(() => new Set(prefs.favorites), [prefs.favorites]);
  // Counted among the layouts this album can use, as the lists show them.
  const favoriteCount = usable.filter((layout) => favorites.has(layout.id)).length;
  const ownCount = usable.filter((layout) => own.has(layout.id)).length;

  const applyAt = (layout: LayoutTemplate, where: ApplyWhere) => {
    const current = editor.current;
    const spreadId = current.spread?.id;
    if (!spreadId) return;
    // Which built-in layouts users replace most; any other layout (the user's own) is only "custom".
    const builtIn = new Set(layoutsForInterface(lang).map((template) => template.id));
    for (const pane of current.spread?.panes ?? []) {
      const concerned = where === "both" || where === "full" || pane.side === where;
      if (concerned && pane.layoutId !== null && pane.layoutId !== layout.id) {
        metrics.track("layout_replaced", { from: builtIn.has(pane.layoutId) ? pane.layoutId : "custom" });
      }
    }
    current.commit((album) =>
      where === "both"
        ? applyLayout(applyLayout(album, spreadId, "left", layout, newId), spreadId, "right", layout, newId)
        : applyLayout(album, spreadId, where, layout, newId),
    );
    changePrefs((now) => recordLayoutUse(now, layout.id, clock.now()));
  };
  const onApply = (layout: LayoutTemplate) =>
    applyAt(layout, layout.kind === "spread" ? "full" : twoPage ? editor.current.side : "left");
  const onFavorite = (layout: LayoutTemplate) => {
    const note = layoutLimitNote(prefs, "favorite", layout.id);
    if (note) editor.current.notify(t(note));
    else changePrefs((now) => toggleFavorite(now, layout.id));
  };
  // A layout taken from the community becomes one of the user's own and is applied as a click would.
  const onUseCommunity = (layout: LayoutTemplate) => {
    const note = layoutLimitNote(prefs, "save", layout.id);
    if (note) {
      notify(t(note));
      return false;
    }
    changePrefs((now) => addCustomLayout(now, layout));
    onApply(layout);
    return true;
  };
  const onPage = (layout: LayoutTemplate, page: "left" | "right") => {
    editor.current.setSide(page);
    applyAt(layout, page);
  };
  const onMenu = (event: MouseEvent<HTMLElement>, layout: LayoutTemplate) => {
    const isOwn = own.has(layout.id);
    const favorite = favorites.has(layout.id);
    const entries: MenuEntry[] =
      layout.kind === "spread"
        ? [{ label: t("Áp cho cả mặt mở"), onSelect: () => applyAt(layout, "full") }]
        : [
            { label: t("Áp cho trang trái"), onSelect: () => onPage(layout, "left") },
            { label: t("Áp cho trang phải"), onSelect: () => onPage(layout, "right") },
            { label: t("Áp cho cả hai trang"), onSelect: () => applyAt(layout, "both") },
          ];
    entries.push(SEPARATOR, {
      label: favorite ? t("Bỏ khỏi yêu thích") : t("Thêm vào yêu thích"),
      onSelect: () => onFavorite(layout),
    });
    if (isOwn)
      entries.push(
        SEPARATOR,
        { label: t("Chia sẻ lên kho cộng đồng"), onSelect: () => sharing.shareOne(layout) },
        { label: t("Đổi tên mẫu"), onSelect: () => setRenaming(layout) },
        { label: t("Xoá mẫu này"), danger: true, onSelect: () => setDeleting(layout) },
      );
    openMenu(event, entries);
  };

  const cells = (list: readonly LayoutTemplate[]) => (
    <div className="layout-grid">
      {list.map((layout) => (
        <LayoutCell
          key={layout.id}
          layout={layout}
          own={own.has(layout.id)}
          favorite={favorites.has(layout.id)}
          frequent={isFrequent(prefs, layout.id)}
          shareStatus={sharing.shared.byRef.get(layout.id)?.status}
          view={view}
          onApply={onApply}
          onFavorite={onFavorite}
          onMenu={onMenu}
        />
      ))}
    </div>
  );
  const empty = groups.page.length === 0 && groups.spread.length === 0;
  const both = groups.page.length > 0 && groups.spread.length > 0;

  return (
    <div className="browser-sections">
      {twoPage && <SideChoice editor={editor} side={side} />}
      <select
        aria-label={t("Bộ mẫu")}
        value={set ?? ALL_SETS}
        onChange={(event) => change({ layoutSet: event.target.value === ALL_SETS ? null : event.target.value })}
      >
        <option value={ALL_SETS}>{t("Mọi bộ mẫu")}</option>
        <option value={FAV}>{t("Yêu thích ({n})", { n: favoriteCount })}</option>
        <option value={MY_LAYOUTS}>{t("Mẫu của tôi ({n})", { n: ownCount })}</option>
        <option value={COMMUNITY}>{t("Kho cộng đồng")}</option>
        {offered.map((category) => (
          <option key={category} value={category}>
            {libraryName(category)}
          </option>
        ))}
      </select>
      <div role="group" aria-label={t("Số ảnh")} className="chip-row">
        <button
          type="button"
          className="chip"
          aria-pressed={browse.photoCount === null}
          onClick={() => change({ photoCount: null })}
        >
          {t("Tất cả")}
        </button>
        {COUNTS.map((count) => (
          <button
            key={count}
            type="button"
            className="chip"
            aria-pressed={browse.photoCount === count}
            aria-label={countLabel(count)}
            onClick={() => change({ photoCount: count })}
          >
            {count === 5 ? "5+" : String(count)}
          </button>
        ))}
      </div>
      <RejectedNotice shared={sharing.shared} />
      <ShareHint
        shared={sharing.shared}
        unsharedCount={sharing.unshared.length}
        showInvite={set === MY_LAYOUTS}
        onShare={() => sharing.shareMany(sharing.unshared)}
      />
      {set === MY_LAYOUTS && (
        <>
          <PsdImport view={view} onShare={sharing.shareSaved} />
          <div className="share-actions">
            <button
              type="button"
              className="btn btn-sm"
              disabled={sharing.unshared.length === 0}
              onClick={() => sharing.shareMany(sharing.unshared)}
            >
              {t("Chia sẻ nhiều mẫu")}
            </button>
            <button type="button" className="btn btn-sm" onClick={sharing.openBoard}>
              {t("Mẫu tôi đã chia sẻ")}
            </button>
          </div>
        </>
      )}
      {set === COMMUNITY ? (
        <CommunityLayouts
          photos={browse.photoCount}
          kindOk={(kind) => kind === "page" || spec.binding === "flat"}
          onUse={onUseCommunity}
          toast={notify}
        />
      ) : empty ? (
        <p className="browser-hint">
          {set === FAV
            ? t("Chưa có mẫu yêu thích. Bấm ngôi sao trên mẫu để giữ lại mẫu hay dùng.")
            : set === MY_LAYOUTS
              ? t(
                  'Chưa có mẫu nào. Sắp một trang ưng ý rồi bấm "Lưu trang này thành mẫu" ở bảng bên phải, hoặc thêm mẫu từ file PSD.',
                )
              : t("Chưa có mẫu nào hợp bộ lọc này.")}
        </p>
      ) : (
        <>
          {both && <h3>{t("Một trang")}</h3>}
          {groups.page.length > 0 && cells(groups.page)}
          {both && <h3>{t("Hai trang liền")}</h3>}
          {groups.spread.length > 0 && cells(groups.spread)}
        </>
      )}
      {renaming && (
        <NameDialog
          title={t("Đổi tên mẫu")}
          label={t("Tên mẫu")}
          initial={renaming.name}
          confirm={t("Lưu")}
          onConfirm={(name) => {
            const id = renaming.id;
            setRenaming(null);
            changePrefs((now) => renameCustomLayout(now, id, name));
          }}
          onCancel={() => setRenaming(null)}
        />
      )}
      {deleting && (
        <ConfirmDialog
          title={t('Xoá mẫu "{name}"?', { name: deleting.name })}
          body={t("Mẫu chỉ bị xoá khỏi kho mẫu. Các trang đã dùng mẫu này vẫn giữ nguyên.")}
          confirm={t("Xoá mẫu")}
          danger
          onConfirm={() => {
            const id = deleting.id;
            setDeleting(null);
            changePrefs((now) => removeCustomLayout(now, id));
          }}
          onCancel={() => setDeleting(null)}
        />
      )}
      {sharing.dialogs}
      {menu}
    </div>
  );
}
