import type { FastifyInstance } from "fastify";
import { randomBytes } from "node:crypto";
import { z } from "zod";
import { currentSession } from "../auth/session";
import { fail } from "../http/replies";
import { PARTNER_COPIES, PARTNER_SOURCES, type PartnerStore } from "../partner/partner-store";
import { callbackUri, finishConsent, startConsent } from "./consent-flow";
import type { VarsheenDeps } from "./routes";

/** Seeded albums carry their photos inline; generated test photos of a few megabytes each fit. */
const SEED_BODY_LIMIT = 512 * 1024 * 1024;

const base64 = z.string().regex(/^[A-Za-z0-9+/]*={0,2}$/);

const seedFile = z.object({
  fileName: z.string().min(1).max(300),
  liked: z.boolean().default(false),
  recommended: z.boolean().default(false),
  comment: z.string().max(20_000).nullable().default(null),
  takenAt: z.number().int().nullable().default(null),
  dataBase64: base64.nullable().optional(),
  copy: z.enum(PARTNER_COPIES).default("original"),
});

const seedAlbum = z.object({
  id: z.string().min(1).max(100).optional(),
  email: z.email().max(320),
  name: z.string().max(300),
  customerName: z.string().max(300).default(""),
  source: z.enum(PARTNER_SOURCES).default("other"),
  archived: z.boolean().default(false),
  files: z.array(seedFile).max(20_000),
});

const clockBody = z.object({
  advanceMs: z
    .number()
    .int()
    .min(0)
    .max(10 * 365 * 24 * 60 * 60 * 1000),
});

/**
 * Development routes of the partner feature (only with --dev): link the signed-in account without the consent
 * page, fill the partner stand-in with albums, and move the service's clock.
 */
export function registerVarsheenDevRoutes(
  app: FastifyInstance,
  deps: VarsheenDeps,
  extra: { partnerStore?: PartnerStore; advanceClock?: (ms: number) => void },
): void {
  const { auth, store, partner } = deps;

  // The whole consent round trip, with the partner's consent page answered "allow" for the account's own address.
  app.post("/api/dev/varsheen/connect", async (request, reply) => {
    const session = currentSession(request, auth);
    if (session === undefined) return fail(reply, 401, "login_required");
    if (partner === undefined) return fail(reply, 403, "disabled");
    const consentUrl = new URL(
      startConsent({ auth, store, client: partner.client }, session.user.id, "/", callbackUri(request)),
    );
    const form = new URLSearchParams(consentUrl.searchParams);
    form.set("email", session.user.email);
    form.set("decision", "allow");
    let location: string | null;
    try {
      const answer = await fetch(new URL("/oauth/authorize", consentUrl).href, {
        method: "POST",
        headers: { "content-type": "application/x-www-form-urlencoded" },
        body: form.toString(),
        redirect: "manual",
      });
      location = answer.headers.get("location");
    } catch {
      location = null;
    }
    const back = location === null ? undefined : new URL(location);
    const code = back?.searchParams.get("code");
    const consent = store.takeConsent(back?.searchParams.get("state") ?? "", auth.clock());
    if (code == null || consent === undefined) return fail(reply, 502, "unavailable");
    const outcome = await finishConsent({ auth, store, client: partner.client }, consent, code);
    if (outcome !== "connected") return fail(reply, 502, outcome);
    return { ok: true, varsheenEmail: session.user.email };
  });

  const partnerStore = extra.partnerStore;
  if (partnerStore !== undefined) {
    app.post("/api/dev/varsheen/albums", { bodyLimit: SEED_BODY_LIMIT }, async (request, reply) => {
      const body = seedAlbum.safeParse(request.body);
      if (!body.success) return fail(reply, 400, "bad_request");
      const album = body.data;
      const id = album.id ?? randomBytes(6).toString("hex");
      partnerStore.putAlbum(
        {
          id,
          email: album.email.trim().toLowerCase(),
          name: album.name,
          customerName: album.customerName,
          source: album.source,
          archived: album.archived,
          files: album.files.map((file) => ({
            fileName: file.fileName,
            liked: file.liked,
            recommended: file.recommended,
            comment: file.comment,
            takenAt: file.takenAt,
            copy: file.copy,
            bytes: file.dataBase64 == null || file.dataBase64 === "" ? null : Buffer.from(file.dataBase64, "base64"),
          })),
        },
        auth.clock(),
      );
      return { ok: true, id };
    });
  }

  const advance = extra.advanceClock;
  if (advance !== undefined) {
    app.post("/api/dev/clock", async (request, reply) => {
      const body = clockBody.safeParse(request.body);
      if (!body.success) return fail(reply, 400, "bad_request");
      advance(body.data.advanceMs);
      return { ok: true, now: auth.clock() };
    });
  }
}
