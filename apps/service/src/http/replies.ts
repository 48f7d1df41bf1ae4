import type { FastifyError, FastifyInstance, FastifyReply } from "fastify";

/** Every refusal of the service has this shape; callers read `reason`, never the status alone. */
export interface FailureBody {
  ok: false;
  reason: string;
  [extra: string]: unknown;
}

export function fail(reply: FastifyReply, status: number, reason: string, extra: Record<string, unknown> = {}) {
  const body: FailureBody = { ok: false, reason, ...extra };
  return reply.code(status).send(body);
}

/**
 * Turns the framework's own refusals (unknown route, unreadable JSON, body too large, wrong content type)
 * and unexpected failures into the service's reply shape.
 */
export function installFailureReplies(app: FastifyInstance): void {
  app.setNotFoundHandler((_request, reply) => fail(reply, 404, "not_found"));
  app.setErrorHandler((error: FastifyError, request, reply) => {
    const status = error.statusCode ?? 500;
    if (status === 413) return fail(reply, 413, "too_large");
    if (status >= 400 && status < 500) return fail(reply, status, "bad_request");
    request.log.error({ err: error }, "request failed");
    return fail(reply, 500, "server_error");
  });
  // Replies carry accounts and sessions: no cache may keep them.
  // A callback hook, as it runs for every reply.
  app.addHook("onSend", (_request, reply, payload, done) => {
    if (!reply.hasHeader("cache-control")) reply.header("cache-control", "no-store");
    done(null, payload);
  });
}
