import type {
  AlbumRepository,
  AppInfo,
  BugEnvironment,
  BugReportGateway,
  SettingsService,
} from "@quilmora/application";
import {
  localAutoSendLedger,
  startAutoBugReports,
  type CrashStartFacts,
} from "../infrastructure/reporting/auto-bug-reports";
import { readBugEnvironment } from "../infrastructure/reporting/bug-environment";
import { HttpAutoBugGateway, HttpBugReportGateway } from "../infrastructure/reporting/bug-report-http";
import type { BrowserErrorJournal } from "../infrastructure/reporting/error-journal";

export interface BugReportServices {
  /** The page's environment at the moment of the call, for the report dialog. */
  readonly bugEnvironment: () => BugEnvironment;
  readonly bugReports: BugReportGateway;
}

export function createBugReportServices(appInfo: AppInfo): BugReportServices {
  return { bugEnvironment: () => readBugEnvironment(appInfo), bugReports: new HttpBugReportGateway() };
}

export interface AutoBugWiring {
  readonly appInfo: AppInfo;
  readonly settings: SettingsService;
  readonly albums: AlbumRepository;
  /** The signed-in user's id, empty while nobody is signed in. */
  readonly owner: () => string;
  readonly journal: BrowserErrorJournal;
  readonly safeMode: () => boolean;
  readonly start: CrashStartFacts | null;
  readonly desktop: boolean;
}

/** Automatic reports, sent only while the user allows them; started once per page. */
export function startPageAutoBugReports(wiring: AutoBugWiring): void {
  startAutoBugReports(
    {
      enabled: () => wiring.settings.get()["privacy.crashReports"],
      gateway: new HttpAutoBugGateway(),
      ledger: localAutoSendLedger(),
      journal: wiring.journal,
      environment: () => readBugEnvironment(wiring.appInfo),
      privateNames: async () => {
        const owner = wiring.owner();
        return owner === "" ? [] : (await wiring.albums.list(owner)).map((album) => album.name);
      },
      safeMode: wiring.safeMode,
      now: () => Date.now(),
    },
    { onFault: (listener) => wiring.journal.onFault(listener), start: wiring.start, desktop: wiring.desktop },
  );
}
