import { listPrintPresets } from "@quilmora/application";
import type { SettingKey, SettingValue } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { useServices } from "../app-context";
import { ConfirmDialog } from "../kit/confirm-dialog";
import { SearchIcon } from "../kit/icons";
import { Modal } from "../kit/modal";
import type { PresetOption } from "./preset-options";
import { isTypingTarget } from "../shortcuts";
import { useSettings } from "./use-settings";
import { GroupBody } from "./group-body";
import { GroupNav } from "./group-nav";
import type { RowContext } from "./setting-row";
import { useSettingsDialog } from "./settings-dialog-state";
import { SETTINGS_DIALOG_CLASS, SETTINGS_OVERLAY_CLASS, SettingsDialogLayout } from "./settings-dialog-layout";
import { SETTING_LABELS } from "./settings-labels";
import { buildRows, GROUP_ICONS, GROUP_ORDER, groupFromParam, groupTitle, isExtraGroup } from "./settings-rows";
import type { GroupId } from "./settings-rows";
import { searchGroups } from "./settings-search";

const labelOf = (key: SettingKey) => SETTING_LABELS[key].label();

/** Ctrl or ⌘ with Z, neither Shift nor Alt. */
function isUndoKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey && event.key.toLowerCase() === "z";
}

/** The settings dialog: every change applies and is stored at once, and each one can be undone. */
export default function SettingsDialog() {
  const { isDesktop, folderOutputSupported, libraryFolder, printPresets, metrics } = useServices();
  const { group: requested, closeSettings } = useSettingsDialog();
  const settings = useSettings();
  const titleId = useId();
  const searchRef = useRef<HTMLInputElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);

  // A row whose control could not do anything here is left out.
  const hasLibraryFolder = libraryFolder !== null;
  const rows = useMemo(
    () => buildRows(isDesktop).filter((row) => hasLibraryFolder || row.def.key !== "storage.libraryFolder"),
    [isDesktop, hasLibraryFolder],
  );
  const groups = useMemo(
    () => GROUP_ORDER.filter((group) => isExtraGroup(group) || rows.some((row) => row.group === group)),
    [rows],
  );
  const [query, setQuery] = useState("");
  const [status, setStatus] = useState("");
  const [current, setCurrent] = useState<GroupId>(() => groupFromParam(requested) ?? "general");
  const [confirmReset, setConfirmReset] = useState(false);
  const [seenRequest, setSeenRequest] = useState(requested);
  const searching = query.trim() !== "";

  // A group asked for while the dialog is open is shown at once, leaving the search.
  if (seenRequest !== requested) {
    setSeenRequest(requested);
    const group = groupFromParam(requested);
    if (group !== null) {
      setCurrent(group);
      setQuery("");
    }
  }

  useEffect(() => {
    bodyRef.current?.scrollTo?.({ top: 0 });
  }, [current, searching]);

  const { undo } = settings;
  const runUndo = useCallback(() => {
    const restored = undo();
    if (restored === "all") setStatus(t("Đã hoàn tác việc đưa mọi cài đặt về mặc định"));
    else if (restored === null) setStatus("");
    else setStatus(t("Đã hoàn tác “{name}”", { name: labelOf(restored) }));
  }, [undo]);

  // Before every other listener, so that the screen below (the editor) does not undo as well.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isUndoKey(event) || isTypingTarget(event.target) || confirmReset) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      runUndo();
    };
    window.addEventListener("keydown", onKey, { capture: true });
    return () => window.removeEventListener("keydown", onKey, { capture: true });
  }, [runUndo, confirmReset]);

  const requestClose = () => {
    if (confirmReset) return;
    if (document.activeElement === searchRef.current && query !== "") {
      setQuery("");
      return;
    }
    closeSettings();
  };

  const { set, reset, values, modified } = settings;
  const loadPresets = useCallback(
    async (): Promise<readonly PresetOption[]> =>
      listPrintPresets(printPresets).map(({ id, name, builtin }) => ({ id, name, builtin: builtin === true })),
    [printPresets],
  );
  const ctx = useMemo<RowContext>(
    () => ({
      values,
      modified: new Set(modified),
      locked: folderOutputSupported
        ? {}
        : {
            "export.destination": {
              values: ["folder"],
              reason: t("Trình duyệt này chưa cho lưu thẳng vào thư mục (cần Chrome hoặc Edge)."),
            },
          },
      loadPresets,
      onChange: (key: SettingKey, value: SettingValue) => {
        // The counting switch goes through the tracker, which also drops what it holds when switched off.
        if (key === "privacy.metrics") metrics.setEnabled(value === true);
        else set(key, value as never);
        setStatus(t("Đã đổi “{name}”", { name: labelOf(key) }));
      },
      onReset: (key: SettingKey) => {
        reset(key);
        setStatus(t("Đã đưa “{name}” về mặc định", { name: labelOf(key) }));
      },
    }),
    [values, modified, folderOutputSupported, loadPresets, set, reset, metrics],
  );

  const pick = (group: GroupId) => {
    setCurrent(group);
    setQuery("");
  };

  const results = searching ? searchGroups(rows, groups, query) : [];
  const body = !searching ? (
    <GroupBody group={current} rows={rows.filter((row) => row.group === current)} ctx={ctx} />
  ) : results.length === 0 ? (
    <p className="set-empty">{t("Không có cài đặt nào khớp “{q}”. Thử từ khác ngắn hơn.", { q: query.trim() })}</p>
  ) : (
    results.map(({ group, rows: hits }) => {
      const Icon = GROUP_ICONS[group];
      return (
        <section key={group} className="set-result">
          <h3 className="set-result-title">
            <Icon aria-hidden="true" size={16} className="ic" />
            {groupTitle(group)}
          </h3>
          <GroupBody group={group} rows={hits} ctx={ctx} />
        </section>
      );
    })
  );

  const changedCount = modified.length;
  return (
    <Modal
      onClose={requestClose}
      labelledBy={titleId}
      className={SETTINGS_DIALOG_CLASS}
      overlayClassName={SETTINGS_OVERLAY_CLASS}
    >
      <SettingsDialogLayout
        bodyRef={bodyRef}
        side={
          <>
            <h2 id={titleId} className="set-title">
              {t("Cài đặt")}
            </h2>
            <label className="set-search">
              <SearchIcon aria-hidden="true" size={16} className="ic" />
              <input
                ref={searchRef}
                type="search"
                className="set-search-input"
                aria-label={t("Tìm cài đặt")}
                placeholder={t("Tìm cài đặt…")}
                value={query}
                onChange={(event) => setQuery(event.target.value)}
              />
            </label>
            <GroupNav groups={groups} current={searching ? null : current} onPick={pick} />
          </>
        }
        header={
          <>
            <h3 className="set-head-title">{searching ? t("Kết quả tìm") : groupTitle(current)}</h3>
            <span className="set-head-count">
              {changedCount > 0 ? t("{n} mục khác mặc định", { n: changedCount }) : t("Mọi mục đang để mặc định")}
            </span>
          </>
        }
        body={body}
        footer={
          <>
            <div className="set-status" role="status" aria-live="polite">
              {status === "" ? (
                <span className="muted">{t("Các cài đặt này lưu trên máy này.")}</span>
              ) : (
                <span>{status}</span>
              )}
              {settings.canUndo ? (
                <button type="button" className="btn btn-small" onClick={runUndo}>
                  {t("Hoàn tác")}
                </button>
              ) : null}
            </div>
            <div className="set-foot-actions">
              <button type="button" className="btn" disabled={changedCount === 0} onClick={() => setConfirmReset(true)}>
                {t("Đặt lại mặc định")}
              </button>
              <button type="button" className="btn btn-primary" onClick={closeSettings}>
                {t("Xong")}
              </button>
            </div>
          </>
        }
      />
      {confirmReset ? (
        <ConfirmDialog
          title={t("Đưa mọi cài đặt về mặc định?")}
          body={t(
            'Album và ảnh của bạn không bị ảnh hưởng. Nếu đổi ý, bấm "Hoàn tác" ngay sau đó để lấy lại các cài đặt cũ.',
          )}
          confirm={t("Đặt lại mặc định")}
          onCancel={() => setConfirmReset(false)}
          onConfirm={() => {
            settings.resetAll();
            setConfirmReset(false);
            setStatus(t("Đã đưa mọi cài đặt về mặc định"));
          }}
        />
      ) : null}
    </Modal>
  );
}
