import { ADMIN_ROLES, type AdminPerm, type AdminRole } from "@quilmora/domain";

/** What each role may do; the console only hides what this does not allow, the routes refuse it. */
export const ROLE_PERMS: Readonly<Record<AdminRole, readonly AdminPerm[]>> = {
  owner: [
    "overview.view",
    "users.view",
    "users.lock",
    "admins.manage",
    "audit.view",
    "printers.manage",
    "community.manage",
    "bugs.manage",
    "notices.manage",
  ],
  sale: ["overview.view", "users.view", "printers.manage", "community.manage", "notices.manage"],
  tech: ["overview.view", "users.view", "users.lock", "audit.view", "bugs.manage"],
};

export function isAdminRole(value: unknown): value is AdminRole {
  return typeof value === "string" && (ADMIN_ROLES as readonly string[]).includes(value);
}
