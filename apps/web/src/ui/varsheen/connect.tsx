import { varsheenAddressSchema, type VarsheenConnectOutcome } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { useServices, useSession } from "../app-context";
import { appError, ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { Close, VarsheenLinkIcon } from "../kit/icons";

/** The query key with which the consent flow reports back, and its values. */
export const CONNECT_OUTCOME_KEY = "noi-varsheen";

const OUTCOME_BY_VALUE: Readonly<Record<string, VarsheenConnectOutcome>> = {
  "da-noi": "connected",
  "sai-email": "email_mismatch",
  "tu-choi": "denied",
  loi: "failed",
};

export function readConnectOutcome(search: string): VarsheenConnectOutcome | null {
  const value = new URLSearchParams(search).get(CONNECT_OUTCOME_KEY);
  return value !== null && Object.hasOwn(OUTCOME_BY_VALUE, value) ? OUTCOME_BY_VALUE[value]! : null;
}

/**
 * The outcome the consent flow returned with, read once. The key leaves the address at once (the history entry is
 * replaced), so that a reload does not report it again.
 */
export function useConnectOutcome(): readonly [VarsheenConnectOutcome | null, () => void] {
  const location = useLocation();
  const navigate = useNavigate();
  const [outcome, setOutcome] = useState(() => readConnectOutcome(location.search));
  const [arrival] = useState(location);
  useEffect(() => {
    const query = new URLSearchParams(arrival.search);
    if (!query.has(CONNECT_OUTCOME_KEY)) return;
    query.delete(CONNECT_OUTCOME_KEY);
    const rest = query.toString();
    void navigate(
      { pathname: arrival.pathname, search: rest ? `?${rest}` : "", hash: arrival.hash },
      { replace: true, state: arrival.state },
    );
  }, [arrival, navigate]);
  const clear = useCallback(() => setOutcome(null), []);
  return [outcome, clear];
}

export interface VarsheenConnectNoteProps {
  readonly outcome: VarsheenConnectOutcome | null;
  readonly onClose: () => void;
  readonly connectedText?: string;
}

/** How the partner's consent page sent the user back. */
export function VarsheenConnectNote({ outcome, onClose, connectedText }: VarsheenConnectNoteProps) {
  const { user } = useSession();
  if (outcome === null) return null;
  switch (outcome) {
    case "failed":
      return <ErrorNote error={appError("QMR-214", t("kết nối Varsheen"))} onClose={onClose} />;
    case "connected":
      return (
        <Note tone="ok" role="status" onClose={onClose}>
          {connectedText ?? t("Đã kết nối Varsheen. Album Varsheen của bạn hiện ngay dưới đây.")}
        </Note>
      );
    case "email_mismatch":
      return (
        <Note tone="err" role="alert" onClose={onClose}>
          {t(
            "Tài khoản Varsheen vừa chọn dùng email khác với email đăng nhập Quilmora ({email}). Đăng nhập Varsheen bằng đúng email này rồi kết nối lại.",
            { email: user?.email ?? "" },
          )}
        </Note>
      );
    case "denied":
      return (
        <Note tone="info" role="status" onClose={onClose}>
          {t('Bạn chưa cho phép Quilmora xem album Varsheen. Khi cần, bấm "Kết nối Varsheen" lần nữa.')}
        </Note>
      );
    default: {
      const never: never = outcome;
      return never;
    }
  }
}

interface NoteProps {
  readonly tone: "ok" | "err" | "info" | "warn";
  readonly role: "status" | "alert";
  readonly onClose?: () => void;
  readonly children: ReactNode;
}

/** A short closable line in the partner screens' own tones. */
export function Note({ tone, role, onClose, children }: NoteProps) {
  return (
    <div className={`varsheen-note tone-${tone}`} role={role}>
      <div className="varsheen-note-body">{children}</div>
      {onClose ? <IconButton icon={Close} label={t("Đóng thông báo")} size="sm" onClick={onClose} /> : null}
    </div>
  );
}

/** Addresses the page may send the window to: the rule the service's partner addresses pass. */
export function isConsentAddress(url: string): boolean {
  return varsheenAddressSchema.parse(url) !== null;
}

export interface ConnectVarsheenButtonProps {
  readonly returnTo: string;
  readonly primary?: boolean;
  readonly label?: string;
  /** Where the window goes; the whole page leaves for the partner's consent page. */
  readonly go?: (url: string) => void;
}

const leavePage = (url: string) => globalThis.location.assign(url);

/** Asks the service for the consent page and sends the window there; it comes back to `returnTo`. */
export function ConnectVarsheenButton({ returnTo, primary = true, label, go = leavePage }: ConnectVarsheenButtonProps) {
  const { varsheen } = useServices();
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);

  const connect = async () => {
    setBusy(true);
    setFailed(false);
    const reply = await varsheen.connect(returnTo).catch(() => null);
    // A consent address outside the rule is not followed: the reply is treated as a failure.
    if (reply?.ok && isConsentAddress(reply.url)) {
      go(reply.url);
      return;
    }
    setBusy(false);
    setFailed(true);
  };

  return (
    <>
      <button
        type="button"
        className={primary ? "btn btn-primary" : "btn"}
        disabled={busy}
        onClick={() => void connect()}
      >
        <VarsheenLinkIcon aria-hidden="true" size={18} className="ic" />
        {busy ? t("Đang mở Varsheen…") : (label ?? t("Kết nối Varsheen"))}
      </button>
      {failed ? (
        <ErrorNote error={appError("QMR-212", t("kết nối Varsheen"))} onClose={() => setFailed(false)} />
      ) : null}
    </>
  );
}

/** The current path with its query, for a consent that returns to this very screen. */
export function useHerePath(): string {
  const { pathname, search } = useLocation();
  return `${pathname}${search}`;
}
