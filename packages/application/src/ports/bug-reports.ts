import type { AutoSendEntry } from "@quilmora/domain";
import type {
  AutoBugRequest,
  BugEnvironment,
  BugReportReceipt,
  BugReportRequest,
  BugShot,
} from "../bug-reports/bug-report-schema";
import type { ErrorJournal } from "./error-journal";

/** The visible page as a JPEG without the report dialog; fails with an AppError QMR-903. */
export interface ScreenCapturer {
  capture(): Promise<Required<BugShot>>;
}

export interface BugReportGateway {
  send(request: BugReportRequest): Promise<BugReportReceipt>;
}

export interface AutoBugGateway {
  /** Completes when the service took the report; fails otherwise. */
  sendAuto(request: AutoBugRequest): Promise<void>;
}

export interface AutoSendLedgerStore {
  /** The stored value, of any shape; checked by the caller. */
  load(): unknown;
  save(entries: readonly AutoSendEntry[]): void;
}

export interface AutoBugDeps {
  enabled(): boolean;
  readonly gateway: AutoBugGateway;
  readonly ledger: AutoSendLedgerStore;
  readonly journal: ErrorJournal;
  environment(): BugEnvironment;
  /** The names to hide, normally the user's album names on this machine. */
  privateNames(): Promise<readonly string[]>;
  safeMode(): boolean;
  now(): number;
}
