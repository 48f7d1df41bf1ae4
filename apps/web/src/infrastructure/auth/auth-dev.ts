import type { DevMail, User } from "@quilmora/application";
import { z } from "zod";
import { HttpAuthGateway, is2xx, replyOf, userOf } from "./auth-http";

const devMailSchema = z.object({
  id: z.number(),
  to: z.string(),
  subject: z.string(),
  body: z.string(),
  createdAt: z.number(),
});

/**
 * The sign-in gateway of development builds: adds the stand-in service's development sign-in and mailbox.
 * Only the development composition root imports this file, so a release bundle never carries these routes.
 */
export class DevAuthGateway extends HttpAuthGateway {
  async devLogin(): Promise<User | null> {
    const result = await this.ask("POST", "/api/dev/login", {});
    const reply = replyOf(result);
    return result.status === 200 && reply.ok === true ? userOf(reply.user) : null;
  }

  /** Entries that are not mails are dropped. */
  async devMails(): Promise<DevMail[]> {
    const result = await this.ask("GET", "/api/dev/mails");
    const mails = replyOf(result).mails;
    if (!is2xx(result.status) || !Array.isArray(mails)) return [];
    return mails.flatMap((mail) => {
      const parsed = devMailSchema.safeParse(mail);
      return parsed.success ? [parsed.data] : [];
    });
  }
}
