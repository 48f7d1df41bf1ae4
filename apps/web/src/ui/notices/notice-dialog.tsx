import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState, useSyncExternalStore } from "react";
import { useServices, useSession } from "../app-context";
import { Modal } from "../kit/modal";
import { openBugReport } from "../reliability/open-bug-report";
import { NoticeList } from "./notice-list";

/** Opening reloads the list and marks everything read; what was unread keeps its mark until closing. */
export function NoticeDialog({ onClose }: { onClose: () => void }) {
  const { notices } = useServices();
  const { lang } = useSession();
  const state = useSyncExternalStore(notices.subscribe, notices.getState);
  const [fresh, setFresh] = useState<ReadonlySet<number>>(() => new Set());
  const done = useRef<HTMLButtonElement>(null);
  const headingId = useId();

  useEffect(() => {
    const takeUnread = () => {
      const current = notices.getState();
      if (current.status !== "ready") return;
      const unread = current.items.filter((item) => !item.read).map((item) => item.id);
      if (unread.length === 0) return;
      setFresh((before) => new Set([...before, ...unread]));
      void notices.markAllRead();
    };
    const stop = notices.subscribe(takeUnread);
    done.current?.focus({ preventScroll: true });
    takeUnread();
    void notices.refresh();
    return stop;
  }, [notices]);

  const reply = (bugId: number) => {
    onClose();
    // The user writes on after the space.
    openBugReport({ message: `${t("Về báo lỗi #{n}:", { n: bugId })} ` });
  };

  return (
    <Modal onClose={onClose} labelledBy={headingId} className="notice-dlg">
      <h2 id={headingId} className="dialog-title">
        {t("Thông báo")}
      </h2>
      <NoticeList state={state} fresh={fresh} lang={lang} onRetry={() => void notices.refresh()} onReply={reply} />
      <footer className="dialog-actions">
        <button ref={done} type="button" className="btn btn-dark" onClick={onClose}>
          {t("Xong")}
        </button>
      </footer>
    </Modal>
  );
}
