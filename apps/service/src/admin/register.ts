import type { FastifyInstance } from "fastify";
import type { AuthDeps } from "../auth/auth-deps";
import type { CommunityStore } from "../community/community-store";
import { fail } from "../http/replies";
import { ADMIN_HEADER, type AdminDeps } from "./admin-guard";
import { AdminStore } from "./admin-store";
import { AuditLog } from "./audit-log";
import { registerFeedbackRoutes } from "./feedback-routes";
import { registerModerationRoutes } from "./moderation-routes";
import { registerPeopleRoutes } from "./people-routes";
import { registerAdminSignIn } from "./sign-in-routes";

export const ADMIN_PREFIX = "/api/admin";

/**
 * The administration API. Every request must carry the console's header: a browser sends a custom header only for
 * pages of the same origin, so a request forged by another site fails here before any route runs.
 */
export async function registerAdminRoutes(
  app: FastifyInstance,
  auth: AuthDeps,
  serviceKey: Buffer,
  community: CommunityStore,
): Promise<void> {
  const deps: AdminDeps = { ...auth, admins: new AdminStore(auth.db, serviceKey), audit: new AuditLog(auth.db) };
  await app.register(
    async (scope) => {
      scope.addHook("onRequest", (request, reply, done) => {
        if (request.headers[ADMIN_HEADER] === "1") done();
        else void fail(reply, 403, "forbidden");
      });
      registerAdminSignIn(scope, deps);
      registerPeopleRoutes(scope, deps);
      registerModerationRoutes(scope, deps, community);
      registerFeedbackRoutes(scope, deps);
    },
    { prefix: ADMIN_PREFIX },
  );
}
