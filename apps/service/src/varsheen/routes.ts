import type { FastifyInstance } from "fastify";
import { z } from "zod";
import { parseVarsheenAlbums, parseVarsheenPhotos } from "@quilmora/application";
import type { AuthDeps } from "../auth/auth-deps";
import { currentSession, currentUserId } from "../auth/session";
import { jsonObjectBody } from "../http/body";
import { fail } from "../http/replies";
import {
  CALLBACK_PATH,
  callbackUri,
  type ConnectOutcome,
  finishConsent,
  returnToSchema,
  startConsent,
  withConnectNote,
} from "./consent-flow";
import type { PartnerAccess } from "./partner-access";
import type { PartnerClient } from "./partner-client";
import type { VarsheenStore } from "./varsheen-store";

export const VARSHEEN_BODY_LIMIT = 8 * 1024;

export interface VarsheenDeps {
  auth: AuthDeps;
  store: VarsheenStore;
  /** Absent when the service has no partner configured: the feature is switched off. */
  partner?: { client: PartnerClient; access: PartnerAccess };
}

const photosParams = z.object({ id: z.string().min(1).max(100) });
const photosQuery = z.object({ pick: z.enum(["liked", "all"]) });
const callbackQuery = z.object({
  state: z.string().max(200).optional(),
  code: z.string().min(1).max(500).optional(),
  error: z.string().max(200).optional(),
});

/** The partner photo service for the signed-in user: link state, consent, and the albums read with its grant. */
export function registerVarsheenRoutes(app: FastifyInstance, deps: VarsheenDeps): void {
  const limits = { bodyLimit: VARSHEEN_BODY_LIMIT };
  const { auth, store, partner } = deps;

  app.get("/api/varsheen/status", async (request, reply) => {
    const session = currentSession(request, auth);
    if (session === undefined) return fail(reply, 401, "login_required");
    const link = partner === undefined ? undefined : store.link(session.user.id);
    return {
      ok: true,
      enabled: partner !== undefined,
      connected: link !== undefined,
      varsheenEmail: link?.partnerEmail ?? null,
      createUrl: partner?.client.createUrl ?? null,
    };
  });

  app.post("/api/varsheen/connect", limits, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const userId = currentUserId(request, auth);
    if (userId === undefined) return fail(reply, 401, "login_required");
    if (partner === undefined) return fail(reply, 403, "disabled");
    const returnTo = returnToSchema.safeParse(body.data.returnTo);
    if (!returnTo.success) return fail(reply, 400, "bad_request");
    const url = startConsent({ auth, store, client: partner.client }, userId, returnTo.data, callbackUri(request));
    return { ok: true, url };
  });

  app.post("/api/varsheen/disconnect", limits, async (request, reply) => {
    const body = jsonObjectBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_request");
    const userId = currentUserId(request, auth);
    if (userId === undefined) return fail(reply, 401, "login_required");
    store.removeLink(userId);
    return { ok: true };
  });

  app.get("/api/varsheen/albums", async (request, reply) => {
    const userId = currentUserId(request, auth);
    if (userId === undefined) return fail(reply, 401, "login_required");
    if (partner === undefined) return fail(reply, 403, "disabled");
    const read = await partner.access.get(userId, "/api/v1/albums");
    if (!read.ok) return fail(reply, read.status, read.reason);
    // The partner's records pass the same limits as the page's readers: they carry addresses the page will fetch.
    return { ok: true, albums: parseVarsheenAlbums(read.body) };
  });

  app.get("/api/varsheen/albums/:id/photos", async (request, reply) => {
    const userId = currentUserId(request, auth);
    if (userId === undefined) return fail(reply, 401, "login_required");
    if (partner === undefined) return fail(reply, 403, "disabled");
    const params = photosParams.safeParse(request.params);
    const query = photosQuery.safeParse(request.query);
    if (!params.success || !query.success) return fail(reply, 400, "bad_request");
    const read = await partner.access.get(userId, `/api/v1/albums/${encodeURIComponent(params.data.id)}/files`);
    if (!read.ok) return fail(reply, read.status, read.reason);
    const photos = parseVarsheenPhotos(read.body);
    return { ok: true, photos: query.data.pick === "all" ? photos : photos.filter((photo) => photo.liked) };
  });

  // The partner sends the browser here after its consent page. A navigation from the partner's site, and it
  // carries the one-time code: the request line stays out of the log.
  app.get(CALLBACK_PATH, { logLevel: "warn" }, async (request, reply) => {
    const query = callbackQuery.safeParse(request.query);
    const consent =
      query.success && query.data.state !== undefined ? store.takeConsent(query.data.state, auth.clock()) : undefined;
    if (!query.success || consent === undefined) return reply.redirect(withConnectNote("/", "failed"), 303);
    const back = (outcome: ConnectOutcome) => reply.redirect(withConnectNote(consent.returnTo, outcome), 303);
    // A browser signed in to another account must not finish this account's consent. A browser with no session
    // (a consent begun in the desktop shell and answered in the system browser) finishes it by the state alone,
    // which only links a partner account of the account's own e-mail address.
    const sessionUser = currentUserId(request, auth);
    if (sessionUser !== undefined && sessionUser !== consent.userId) return back("failed");
    if (partner === undefined) return back("failed");
    if (query.data.error !== undefined) return back(query.data.error === "access_denied" ? "denied" : "failed");
    if (query.data.code === undefined) return back("failed");
    return back(await finishConsent({ auth, store, client: partner.client }, consent, query.data.code));
  });
}
