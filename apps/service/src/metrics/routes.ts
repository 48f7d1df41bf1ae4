import { cleanMetric, metricDay, METRICS_MAX_BATCH, type MetricHit } from "@quilmora/domain";
import type { FastifyInstance } from "fastify";
import { z } from "zod";
import type { AuthDeps } from "../auth/auth-deps";
import { fail } from "../http/replies";
import { MetricStore } from "./metric-store";

export const METRICS_BODY_LIMIT = 32 * 1024;

const batchSchema = z.object({ events: z.array(z.unknown()).max(METRICS_MAX_BATCH) });
const daySchema = z.object({
  day: z
    .string()
    .regex(/^\d{4}-\d{2}-\d{2}$/)
    .optional(),
});

/**
 * Anonymous counting: the route reads no cookie and keeps neither the sender's address nor a single event, only
 * the day's sums.
 */
export function registerMetricRoutes(app: FastifyInstance, deps: AuthDeps, options: { dev: boolean }): void {
  const store = new MetricStore(deps.db);

  app.post("/api/metrics", { bodyLimit: METRICS_BODY_LIMIT }, async (request, reply) => {
    const parsed = batchSchema.safeParse(request.body);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    const hits = parsed.data.events.map(cleanMetric).filter((hit): hit is MetricHit => hit !== null);
    store.count(hits, deps.clock());
    return reply.code(204).send();
  });

  if (!options.dev) return;

  app.get("/api/dev/metrics", async (request, reply) => {
    const parsed = daySchema.safeParse(request.query);
    if (!parsed.success) return fail(reply, 400, "bad_request");
    return { ok: true, rows: store.rows(parsed.data.day ?? metricDay(deps.clock())) };
  });
}
