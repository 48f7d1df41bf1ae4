import {
  AUTO_BUG_ERROR_MAX,
  AUTO_BUG_LOG_LINES,
  AUTO_BUG_LOG_MAX,
  BUG_CONTEXT_MAX,
  BUG_ERROR_CODES_MAX,
  BUG_LOG_LINE_MAX,
  bugSignature,
  cutWithEllipsis,
  decideAutoSend,
  isNoiseError,
  redactPagePath,
  scrubPrivate,
  type AutoSendEntry,
} from "@quilmora/domain";
import type { AutoBugDeps } from "../ports/bug-reports";
import type { ErrorJournal } from "../ports/error-journal";
import {
  autoBugRequestSchema,
  autoSendLedgerSchema,
  type AutoBugKind,
  type AutoBugRequest,
  type AutoSendResult,
  type BugEnvironment,
} from "./bug-report-schema";

export interface AutoBugInput {
  readonly kind: AutoBugKind;
  /** The error line as the journal or the crash watch gave it, not yet cleaned strictly. */
  readonly error: string;
}

const JOURNAL_PREFIX = /^[0-9]{2}:[0-9]{2}:[0-9]{2} [EWUP] /;

/** The newest journal lines, strictly cleaned; time and tag stay as they are. */
export function buildAutoLog(lines: readonly string[], names: readonly string[]): string {
  const kept = lines.slice(-AUTO_BUG_LOG_LINES).map((raw) => {
    const line = raw.replace(/[\r\n]+/g, " ");
    const prefix = JOURNAL_PREFIX.exec(line)?.[0] ?? "";
    return cutWithEllipsis(prefix + scrubPrivate(line.slice(prefix.length), names), BUG_LOG_LINE_MAX);
  });
  while (kept.join("\n").length > AUTO_BUG_LOG_MAX) kept.shift();
  return kept.join("\n");
}

export interface AutoReportSources {
  readonly journal: ErrorJournal;
  readonly environment: BugEnvironment;
  readonly safeMode: boolean;
}

export function buildAutoReport(
  sources: AutoReportSources,
  input: AutoBugInput,
  names: readonly string[],
): AutoBugRequest {
  const { journal, environment } = sources;
  const lines = input.kind === "crash" ? journal.previousSession() : journal.lines();
  const shellVersion = environment.shellVersion ?? "";
  return {
    kind: input.kind,
    error: cutWithEllipsis(scrubPrivate(input.error, names), AUTO_BUG_ERROR_MAX),
    log: buildAutoLog(lines, names),
    context: {
      appVersion: cutWithEllipsis(environment.appVersion, BUG_CONTEXT_MAX.appVersion),
      platform: environment.platform,
      ...(shellVersion === "" ? {} : { shellVersion: cutWithEllipsis(shellVersion, BUG_CONTEXT_MAX.shellVersion) }),
      browser: cutWithEllipsis(scrubPrivate(environment.browser), BUG_CONTEXT_MAX.browser),
      os: cutWithEllipsis(environment.os, BUG_CONTEXT_MAX.os),
      lang: cutWithEllipsis(environment.lang, BUG_CONTEXT_MAX.lang),
      page: redactPagePath(environment.page),
      errorCodes: journal.codes().slice(0, BUG_ERROR_CODES_MAX),
      safeMode: sources.safeMode,
    },
  };
}

function ledgerEntries(stored: unknown): readonly AutoSendEntry[] {
  const checked = autoSendLedgerSchema.safeParse(stored);
  return checked.success ? checked.data : [];
}

/**
 * One automatic report, at most once a day per error and five a day in all. The decision is stored before
 * sending, so faults arriving together cannot both send and a failing network causes no burst later. Never
 * throws and never shows anything.
 */
export async function sendAutoBugReport(deps: AutoBugDeps, input: AutoBugInput): Promise<AutoSendResult> {
  try {
    if (!deps.enabled()) return "off";
    if (isNoiseError(input.error)) return "noise";
    const signature = bugSignature(input.error);
    if (signature === null) return "noise";
    const decision = decideAutoSend(ledgerEntries(deps.ledger.load()), signature, deps.now());
    deps.ledger.save(decision.ledger);
    if (!decision.send) return decision.reason;

    let names: readonly string[] = [];
    let withLog = true;
    try {
      names = await deps.privateNames();
    } catch {
      // Without the names nothing tells what to hide in the journal: it stays out.
      withLog = false;
    }
    const request = buildAutoReport(
      { journal: deps.journal, environment: deps.environment(), safeMode: deps.safeMode() },
      input,
      names,
    );
    const checked = autoBugRequestSchema.safeParse(withLog ? request : { ...request, log: "" });
    if (!checked.success) return "failed";
    await deps.gateway.sendAuto(checked.data);
    return "sent";
  } catch {
    return "failed";
  }
}
