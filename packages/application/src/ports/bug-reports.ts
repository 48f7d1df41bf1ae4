import type { AutoSendEntry, BugStatus } from "@quilmora/domain";
import type {
  AutoBugRequest,
  BugCaseDetail,
  BugEnvironment,
  BugGroup,
  BugList,
  BugListFilter,
  BugReportReceipt,
  BugReportRequest,
  BugShot,
  BugSource,
} from "../bug-reports/bug-report-schema";
import type { ErrorJournal } from "./error-journal";

/** The visible page as a JPEG without the report dialog; fails with an AppError QMR-903. */
export interface ScreenCapturer {
  capture(): Promise<Required<BugShot>>;
}

export interface BugReportGateway {
  send(request: BugReportRequest): Promise<BugReportReceipt>;
}

export type AdminBugResult = { ok: true } | { ok: false; reason: string };

export interface AdminBugGateway {
  listBugs(status: BugStatus | "all", page: number, filter?: BugListFilter): Promise<BugList>;
  listBugGroups(source: BugSource | "all"): Promise<BugGroup[]>;
  getBug(id: number): Promise<BugCaseDetail | null>;
  bugShotUrl(id: number): string;
  setBugStatus(id: number, status: BugStatus): Promise<AdminBugResult>;
  setBugNote(id: number, note: string): Promise<AdminBugResult>;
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
