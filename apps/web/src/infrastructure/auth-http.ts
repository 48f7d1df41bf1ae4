import type { DevMail, RequestCodeResult, SessionGateway, User, VerifyCodeResult } from "@quilmora/application";
import type { Lang } from "@quilmora/i18n";
import { z } from "zod";
import { httpJson } from "./http";
import type { HttpJson, HttpResult } from "./http";

/** Other fields of the account are carried as the service sent them. */
const userSchema = z.looseObject({ id: z.string().min(1), email: z.string() });

/** Every field is optional: a reply that lacks one reads as a failure with the reason "network". */
const replySchema = z.looseObject({
  ok: z.unknown().optional(),
  reason: z.unknown().optional(),
  user: z.unknown().optional(),
  retryAfterSec: z.unknown().optional(),
  attemptsLeft: z.unknown().optional(),
  mails: z.unknown().optional(),
});

const devMailSchema = z.object({
  id: z.number(),
  to: z.string(),
  subject: z.string(),
  body: z.string(),
  createdAt: z.number(),
});

type Reply = z.output<typeof replySchema>;

const replyOf = (result: HttpResult): Reply => {
  const parsed = replySchema.safeParse(result.data);
  return parsed.success ? parsed.data : {};
};

const userOf = (value: unknown): User | null => {
  const parsed = userSchema.safeParse(value);
  return parsed.success ? (parsed.data as User) : null;
};

const reasonOf = (reply: Reply): string =>
  typeof reply.reason === "string" && reply.reason !== "" ? reply.reason : "network";

/** A count the service sends, when it converts to a number other than 0. */
const countOf = (value: unknown): number | undefined => {
  const n = Number(value);
  return Number.isFinite(n) && n !== 0 ? n : undefined;
};

const is2xx = (status: number): boolean => status >= 200 && status < 300;

/**
 * Sign-in through the web service's "/api/auth/" routes. The session cookie is set by the service and never
 * readable by the page. No method rejects for a web-service failure.
 */
export class HttpAuthGateway implements SessionGateway {
  readonly #http: HttpJson;

  constructor(http: HttpJson = httpJson) {
    this.#http = http;
  }

  async requestCode(email: string): Promise<RequestCodeResult> {
    const reply = replyOf(await this.#http("POST", "/api/auth/request-code", { email }));
    if (reply.ok === true) return { ok: true };
    const retryAfterSec = countOf(reply.retryAfterSec);
    return { ok: false, reason: reasonOf(reply), ...(retryAfterSec !== undefined ? { retryAfterSec } : {}) };
  }

  async verifyCode(email: string, code: string): Promise<VerifyCodeResult> {
    const reply = replyOf(await this.#http("POST", "/api/auth/verify", { email, code }));
    if (reply.ok === true) {
      const user = userOf(reply.user);
      // A success without a usable account cannot sign anyone in; it reads like a failed request.
      return user ? { ok: true, user } : { ok: false, reason: "network" };
    }
    const attemptsLeft = countOf(reply.attemptsLeft);
    return { ok: false, reason: reasonOf(reply), ...(attemptsLeft !== undefined ? { attemptsLeft } : {}) };
  }

  async me(): Promise<User | null> {
    return userOf(replyOf(await this.#http("GET", "/api/auth/me")).user);
  }

  /** Undefined when the question got no proper answer, so that a network hiccup never signs the user out. */
  async recheck(): Promise<User | null | undefined> {
    const result = await this.#http("GET", "/api/auth/me");
    if (!is2xx(result.status)) return undefined;
    return userOf(replyOf(result).user);
  }

  async logout(): Promise<void> {
    await this.#http("POST", "/api/auth/logout", {});
  }

  async setLang(lang: Lang): Promise<void> {
    await this.#http("POST", "/api/auth/lang", { lang });
  }

  async devLogin(): Promise<User | null> {
    const result = await this.#http("POST", "/api/dev/login", {});
    const reply = replyOf(result);
    return result.status === 200 && reply.ok === true ? userOf(reply.user) : null;
  }

  /** Entries that are not mails are dropped. */
  async devMails(): Promise<DevMail[]> {
    const result = await this.#http("GET", "/api/dev/mails");
    const mails = replyOf(result).mails;
    if (!is2xx(result.status) || !Array.isArray(mails)) return [];
    return mails.flatMap((mail) => {
      const parsed = devMailSchema.safeParse(mail);
      return parsed.success ? [parsed.data] : [];
    });
  }
}
