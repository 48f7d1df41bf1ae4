import { isValidEmail, normalizeEmail } from "@quilmora/domain";
import type { Db } from "../db";
import { AuditLog } from "./audit-log";

export type BootstrapOutcome = "ok" | "invalid_email" | "exists";

/**
 * Makes the first owner, who then signs in by e-mail and sets up an authenticator; refused once any administrator
 * exists, so it cannot be used to take over a running console. There is no built-in owner or password.
 */
export function bootstrapOwner(db: Db, rawEmail: string, now: number): BootstrapOutcome {
  if (!isValidEmail(rawEmail)) return "invalid_email";
  const email = normalizeEmail(rawEmail);
  return db.transaction(() => {
    const { n } = db.prepare("SELECT COUNT(*) AS n FROM admins").get() as { n: number };
    if (n > 0) return "exists" as const;
    db.prepare("INSERT INTO admins (email, role, status, created_at) VALUES (?, 'owner', 'invited', ?)").run(
      email,
      now,
    );
    new AuditLog(db).append({ actor: "cli", action: "admin.bootstrap", target: `admin:${email}`, reason: "" }, now);
    return "ok" as const;
  })();
}
