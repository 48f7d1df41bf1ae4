import fastifyCookie from "@fastify/cookie";
import Fastify, { type FastifyInstance, type FastifyServerOptions } from "fastify";
import { join } from "node:path";
import { registerAdminRoutes } from "./admin/register";
import type { AuthDeps } from "./auth/auth-deps";
import { registerAuthRoutes } from "./auth/routes";
import { registerBugReportRoutes } from "./bug-reports/routes";
import { CommunityStore } from "./community/community-store";
import { registerCommunityRoutes } from "./community/routes";
import { registerAuthorPage } from "./site/author-page";
import { SessionStore } from "./auth/session-store";
import { SignInCodes } from "./auth/sign-in-codes";
import { UserStore } from "./auth/user-store";
import { type Clock, systemClock } from "./clock";
import { loadOrCreateKey, prepareDataFolder } from "./data-folder";
import { openDatabase } from "./db";
import { registerDevRoutes } from "./dev/routes";
import { installedFontCatalog, registerFontRoutes } from "./fonts/font-routes";
import { installFailureReplies } from "./http/replies";
import { installRequestGuard } from "./http/request-guard";
import { registerReleaseRoutes } from "./releases/release-routes";
import { Mailbox } from "./mailbox";
import { registerMetricRoutes } from "./metrics/routes";
import { registerNoticeRoutes } from "./notices/routes";
import type { ObjectSigner } from "./print-files/object-store";
import { registerPrintFileRoutes } from "./print-files/routes";
import { registerPrinterRoutes } from "./printers/routes";
import { SITE_ORIGIN } from "@quilmora/domain";
import { registerMapPage } from "./site/map-page";
import { registerSiteRoutes } from "./site/site-routes";
import { registerVarsheen, type VarsheenConfig } from "./varsheen/register";

/** Routes that need more (uploads, reports) raise their own limit. */
export const DEFAULT_BODY_LIMIT = 64 * 1024;

export interface AppConfig {
  dataDir: string;
  dev: boolean;
  /** The web-site origin this service stands for; the desktop shell sends it as Origin. */
  siteOrigin?: string;
  clock?: Clock;
  /** A folder whose update feed and installers are served as the maker's release site ("/ban-cai/"). */
  releasesDir?: string;
  logger?: FastifyServerOptions["logger"];
  /** Manual bug reports taken per day from everyone together; the routes' default when absent. */
  bugReportDailyCap?: number;
  /** The partner photo service (its address, and in development its stand-in and a clock that moves). */
  varsheen?: VarsheenConfig;
  /** The built page, served as the web site. */
  siteDir?: string;
  /** Signs addresses of the print-file store; without it print-file storage is switched off. */
  printFileStore?: ObjectSigner;
}

export const DATABASE_FILE = "service.sqlite";
export const MAILBOX_FILE = "mailbox.jsonl";

/** Builds the service over its data folder; the database closes with the app. */
export async function buildApp(config: AppConfig): Promise<FastifyInstance> {
  const clock = config.clock ?? systemClock;
  prepareDataFolder(config.dataDir);
  const key = loadOrCreateKey(config.dataDir);
  const db = openDatabase(join(config.dataDir, DATABASE_FILE));
  const app = Fastify({ logger: config.logger ?? false, bodyLimit: DEFAULT_BODY_LIMIT });
  app.addHook("onClose", async () => {
    db.close();
  });

  // Only JSON bodies: a cross-site form can send text/plain without asking first, never application/json.
  app.removeContentTypeParser("text/plain");
  installFailureReplies(app);
  installRequestGuard(app, config.siteOrigin ?? SITE_ORIGIN);
  await app.register(fastifyCookie);

  const deps: AuthDeps = {
    db,
    clock,
    users: new UserStore(db),
    sessions: new SessionStore(db),
    codes: new SignInCodes(db, key),
    mailbox: new Mailbox(join(config.dataDir, MAILBOX_FILE), clock),
  };
  registerAuthRoutes(app, deps);
  registerFontRoutes(app, installedFontCatalog());
  registerBugReportRoutes(app, deps, {
    dev: config.dev,
    ...(config.bugReportDailyCap === undefined ? {} : { dailyCap: config.bugReportDailyCap }),
  });
  registerNoticeRoutes(app, deps, { dev: config.dev });
  registerMetricRoutes(app, deps, { dev: config.dev });
  const community = new CommunityStore(db);
  registerCommunityRoutes(app, deps, community, { dev: config.dev });
  registerAuthorPage(app, community);
  if (config.dev) registerDevRoutes(app, deps);
  if (config.releasesDir !== undefined) registerReleaseRoutes(app, config.releasesDir);
  registerVarsheen(app, deps, key, { ...config.varsheen, dev: config.dev });
  registerPrinterRoutes(app, deps, { dev: config.dev });
  registerPrintFileRoutes(app, deps, config.printFileStore);
  registerMapPage(app);
  await registerAdminRoutes(app, deps, key, community);
  if (config.siteDir !== undefined) await registerSiteRoutes(app, config.siteDir);
  return app;
}
