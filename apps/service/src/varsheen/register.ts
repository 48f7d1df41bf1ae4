import type { FastifyInstance } from "fastify";
import type { AuthDeps } from "../auth/auth-deps";
import type { PartnerStore } from "../partner/partner-store";
import { registerVarsheenDevRoutes } from "./dev-routes";
import { PartnerAccess } from "./partner-access";
import { PartnerClient } from "./partner-client";
import { registerVarsheenRoutes, type VarsheenDeps } from "./routes";
import { SecretSealer } from "./sealed-secrets";
import { VarsheenStore } from "./varsheen-store";

export interface VarsheenConfig {
  /** The partner photo service's address; without it the feature is switched off. */
  partnerBase?: string;
  /** The partner stand-in's store, which the development routes fill. */
  partnerStore?: PartnerStore;
  /** Moves the service's clock; offered as a development route. */
  advanceClock?: (ms: number) => void;
}

/** The partner photo service's routes, and with --dev their development routes. */
export function registerVarsheen(
  app: FastifyInstance,
  auth: AuthDeps,
  serviceKey: Buffer,
  config: VarsheenConfig & { dev: boolean },
): void {
  const store = new VarsheenStore(auth.db, new SecretSealer(serviceKey, "varsheen grants"));
  const deps: VarsheenDeps = { auth, store };
  if (config.partnerBase !== undefined) {
    const client = new PartnerClient(config.partnerBase, auth.clock);
    deps.partner = { client, access: new PartnerAccess(store, client, auth.clock) };
  }
  registerVarsheenRoutes(app, deps);
  if (config.dev) {
    registerVarsheenDevRoutes(app, deps, {
      ...(config.partnerStore === undefined ? {} : { partnerStore: config.partnerStore }),
      ...(config.advanceClock === undefined ? {} : { advanceClock: config.advanceClock }),
    });
  }
}
