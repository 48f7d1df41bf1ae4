import type { FastifyInstance } from "fastify";
import { z } from "zod";
import type { AuthDeps } from "../auth/auth-deps";
import { currentUserId } from "../auth/session";
import { fail } from "../http/replies";
import { UPLOAD_WINDOW_MS, type ObjectSigner } from "./object-store";

export const PRINT_FILE_KEEP_DAYS = 7;
export const PRINT_FILE_MAX_BYTES = 2 * 1024 ** 3;
export const PRINT_FILES_PER_DAY = 20;
const DAY_MS = 24 * 60 * 60 * 1000;
const TICKET_BODY_LIMIT = 4 * 1024;

// A name lands in a download address and a Content-Disposition header: no control characters or slashes.
const ticketBody = z.object({
  name: z
    .string()
    .max(255)
    .refine(
      (name) => name.trim() !== "" && ![...name].some((c) => c < " " || c === "\u007f" || c === "/" || c === "\\"),
    ),
  size: z.number().int().min(1),
});

/** Upload tickets for print files; without an object store the storage is switched off. */
export function registerPrintFileRoutes(app: FastifyInstance, deps: AuthDeps, signer: ObjectSigner | undefined): void {
  const countSince = deps.db.prepare("SELECT count(*) AS n FROM print_file_tickets WHERE user_id = ? AND at > ?");
  const record = deps.db.prepare("INSERT INTO print_file_tickets (user_id, at) VALUES (?, ?)");
  const forgetOld = deps.db.prepare("DELETE FROM print_file_tickets WHERE at <= ?");

  app.get("/api/print-files/config", async () => ({
    enabled: signer !== undefined,
    keepDays: PRINT_FILE_KEEP_DAYS,
    maxBytes: signer === undefined ? 0 : PRINT_FILE_MAX_BYTES,
  }));

  app.post("/api/print-files", { bodyLimit: TICKET_BODY_LIMIT }, async (request, reply) => {
    const userId = currentUserId(request, deps);
    if (userId === undefined) return fail(reply, 401, "login_required");
    if (signer === undefined) return fail(reply, 503, "not_configured");
    const body = ticketBody.safeParse(request.body);
    if (!body.success) return fail(reply, 400, "bad_file");
    if (body.data.size > PRINT_FILE_MAX_BYTES) return fail(reply, 413, "too_large");
    const now = deps.clock();
    const issued = deps.db.transaction(() => {
      forgetOld.run(now - DAY_MS);
      const { n } = z.object({ n: z.number() }).parse(countSince.get(userId, now - DAY_MS));
      if (n >= PRINT_FILES_PER_DAY) return false;
      record.run(userId, now);
      return true;
    })();
    if (!issued) return fail(reply, 429, "quota");
    const expiresAt = now + PRINT_FILE_KEEP_DAYS * DAY_MS;
    const signed = signer.sign(body.data.name, body.data.size, now + UPLOAD_WINDOW_MS, expiresAt);
    return { ok: true, ...signed, expiresAt };
  });
}
