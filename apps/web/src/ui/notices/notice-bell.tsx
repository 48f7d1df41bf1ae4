import { noticeBadge } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { AnimatedIcon } from "../kit/animated-icon";
import { useServices, useSession } from "../app-context";
import { NoticeIcon } from "../kit/icons";
import { NoticeDialog } from "./notice-dialog";
import { everyInterval, SHAKE_MS, watchNoticePoll, type Every } from "./notice-poll";
import { onOpenNotices } from "./open-notices";

/** The bell on the menu bar and the sign-in page; `every` is the polling timer, replaceable in tests. */
export function NoticeBell({ every = everyInterval }: { every?: Every }) {
  const { notices, clock } = useServices();
  const { user, loading } = useSession();
  const state = useSyncExternalStore(notices.subscribe, notices.getState);
  const [open, setOpen] = useState(false);
  const [ringing, setRinging] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  // A bell mounted with a new page shows the count it finds without ringing.
  const seen = useRef(notices.getState().unread);
  const viewer = loading ? undefined : (user?.id ?? null);

  useEffect(() => {
    if (viewer === undefined) return;
    void notices.setViewer(viewer);
    if (viewer === null) return;
    return watchNoticePoll(window, document, () => void notices.poll(), clock, every);
  }, [notices, viewer, clock, every]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const stop = notices.subscribe(() => {
      const { unread } = notices.getState();
      if (unread > seen.current) {
        setRinging(true);
        clearTimeout(timer);
        timer = setTimeout(() => setRinging(false), SHAKE_MS);
      }
      seen.current = unread;
    });
    return () => {
      stop();
      clearTimeout(timer);
    };
  }, [notices]);

  useEffect(() => onOpenNotices(() => setOpen(true)), []);

  const label = state.unread > 0 ? t("Thông báo ({n} chưa đọc)", { n: state.unread }) : t("Thông báo");
  const badge = noticeBadge(state.unread);
  return (
    <>
      <button
        ref={button}
        type="button"
        className={ringing ? "notice-bell ringing" : "notice-bell"}
        aria-label={label}
        title={label}
        aria-haspopup="dialog"
        onClick={() => setOpen(true)}
      >
        <span className="notice-bell-icon">
          {ringing ? <AnimatedIcon name="notification" /> : <NoticeIcon aria-hidden="true" size={18} className="ic" />}
          {badge ? (
            <span className="notice-badge" aria-hidden="true">
              {badge}
            </span>
          ) : null}
        </span>
        <span className="notice-bell-word">{t("Thông báo")}</span>
      </button>
      {open ? (
        <NoticeDialog
          onClose={() => {
            setOpen(false);
            button.current?.focus({ preventScroll: true });
          }}
        />
      ) : null}
    </>
  );
}
