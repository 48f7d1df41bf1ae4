import type { AppInviteService } from "@quilmora/application";
import { downloadPageUrl, type InviteTarget } from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { useEffect, useState, useSyncExternalStore } from "react";
import { useServices } from "../app-context";
import { IconButton } from "../kit/icon-button";
import { Close, Download } from "../kit/icons";
import { useQuietMoment } from "./use-quiet-moment";
import { useSettingsValues } from "../settings/use-settings";

export type InviteMoment = "home" | "export";

/** Quiet time before the card opens: the album list first settles; after an export the result was already read. */
const QUIET_DELAY_MS: Readonly<Record<InviteMoment, number>> = { home: 8_000, export: 2_000 };

type CardPhase = "asking" | "waiting" | "open" | "closed";

/** The card's phase beside the service, so that the effects below only call it and the card redraws on a change. */
class CardPhases {
  #phase: CardPhase = "asking";
  readonly #listeners = new Set<() => void>();
  readonly #service: AppInviteService;

  constructor(service: AppInviteService) {
    this.#service = service;
  }

  readonly subscribe = (listener: () => void) => {
    this.#listeners.add(listener);
    return () => void this.#listeners.delete(listener);
  };

  readonly phase = () => this.#phase;

  /** Records the visit (the first one only sets the starting day) and waits when an invitation is due. */
  ask(): void {
    if (this.#phase !== "asking") return;
    this.#service.visit();
    this.#set(this.#service.due() ? "waiting" : "closed");
  }

  /** At the quiet moment; another tab may have shown or dismissed it meanwhile. */
  reveal(): void {
    if (this.#phase !== "waiting") return;
    const due = this.#service.due();
    if (due) this.#service.shown();
    this.#set(due ? "open" : "closed");
  }

  dismiss(): void {
    this.#service.dismiss();
    this.#set("closed");
  }

  take(): void {
    this.#service.take();
    this.#set("closed");
  }

  #set(phase: CardPhase): void {
    this.#phase = phase;
    for (const listener of this.#listeners) listener();
  }
}

/** Only the Windows application was measured to export faster than the browser. */
function allowedTarget(target: InviteTarget | null, moment: InviteMoment): InviteTarget | null {
  switch (moment) {
    case "home":
      return target;
    case "export":
      return target === "windows" ? target : null;
    default: {
      const never: never = moment;
      return never;
    }
  }
}

function bodyText(target: InviteTarget, moment: InviteMoment): string {
  if (moment === "export") return t("Lần xuất vừa rồi khá lâu. Bản cài trên Windows thường xuất nhanh hơn.");
  return target === "windows"
    ? t("Xuất file nhanh hơn trên trình duyệt, và mở như một phần mềm riêng.")
    : t("Mở như một phần mềm riêng, không phải giữ một thẻ trình duyệt.");
}

/**
 * Now and then, in a quiet moment, suggests the desktop application to web users on Windows and macOS. Not a
 * dialog: it takes no focus and waits in the bottom-right corner. Nothing shows inside the shell.
 */
export function AppInviteCard({ moment }: { readonly moment: InviteMoment }) {
  const { appInvite } = useServices();
  const enabled = useSettingsValues()["general.appInvite"];
  const target = enabled && appInvite ? allowedTarget(appInvite.target, moment) : null;
  if (!appInvite || target === null) return null;
  return <InviteCard key={target} moment={moment} target={target} service={appInvite.service} />;
}

interface InviteCardProps {
  readonly moment: InviteMoment;
  readonly target: InviteTarget;
  readonly service: AppInviteService;
}

function InviteCard({ moment, target, service }: InviteCardProps) {
  const [card] = useState(() => new CardPhases(service));
  const phase = useSyncExternalStore(card.subscribe, card.phase);
  useEffect(() => card.ask(), [card]);
  const quiet = useQuietMoment(phase === "waiting", QUIET_DELAY_MS[moment]);
  useEffect(() => {
    if (quiet) card.reveal();
  }, [quiet, card]);

  if (phase !== "open") return null;
  const heading = moment === "export" ? t("Xuất nhanh hơn với bản cài trên máy") : t("Quilmora có bản cài trên máy");
  return (
    <div className="l-corner-br">
      <section className="app-invite-card" aria-label={heading}>
        <header className="app-invite-head">
          <Download aria-hidden="true" size={20} className="ic" />
          <strong>{heading}</strong>
          <IconButton icon={Close} label={t("Đóng lời mời")} size="sm" onClick={() => card.dismiss()} />
        </header>
        <p>{bodyText(target, moment)}</p>
        <div className="app-invite-actions">
          <button type="button" className="btn btn-small" onClick={() => card.dismiss()}>
            {t("Để sau")}
          </button>
          <a
            className="btn btn-small btn-danger"
            href={downloadPageUrl(getLang())}
            target="_blank"
            rel="noopener noreferrer"
            onClick={() => card.take()}
          >
            {target === "windows" ? t("Tải cho Windows") : t("Tải cho macOS")}
          </a>
        </div>
      </section>
    </div>
  );
}
