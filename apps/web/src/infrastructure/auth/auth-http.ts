import type { RequestCodeResult, SessionGateway, User, VerifyCodeResult } from "@quilmora/application";
import type { Lang } from "@quilmora/i18n";
import { z } from "zod";
import { httpJson } from "../http";
import type { HttpJson, HttpMethod, HttpResult } from "../http";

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

export type Reply = z.output<typeof replySchema>;

export const replyOf = (result: HttpResult): Reply => {
  const parsed = replySchema.safeParse(result.data);
  return parsed.success ? parsed.data : {};
};

export const userOf = (value: unknown): User | null => {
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

export const is2xx = (status: number): boolean => status >= 200 && status < 300;

/**
 * How long a sign-in question may go unanswered before it counts as no answer. The service answers in
 * milliseconds; this is generous for a slow network and far below the two minutes after which the shell's
 * forwarding would give up.
 */
export const AUTH_TIMEOUT_MS = 10_000;

/**
 * Sign-in through the web service's "/api/auth/" routes. The session cookie is set by the service and never
 * readable by the page. No method rejects for a web-service failure.
 */
export class HttpAuthGateway implements SessionGateway {
  protected readonly http: HttpJson;

  constructor(http: HttpJson = httpJson) {
    this.http = http;
  }

  /** Every sign-in request is bounded, so that a hung service cannot hold the page for minutes. */
  protected ask(method: HttpMethod, path: string, body?: unknown): Promise<HttpResult> {
    return this.http(method, path, body, {}, { timeoutMs: AUTH_TIMEOUT_MS });
  }

  async requestCode(email: string): Promise<RequestCodeResult> {
    const reply = replyOf(await this.ask("POST", "/api/auth/request-code", { email }));
    if (reply.ok === true) return { ok: true };
    const retryAfterSec = countOf(reply.retryAfterSec);
    return { ok: false, reason: reasonOf(reply), ...(retryAfterSec !== undefined ? { retryAfterSec } : {}) };
  }

  async verifyCode(email: string, code: string): Promise<VerifyCodeResult> {
    const reply = replyOf(await this.ask("POST", "/api/auth/verify", { email, code }));
    if (reply.ok === true) {
      const user = userOf(reply.user);
      // A success without a usable account cannot sign anyone in; it reads like a failed request.
      return user ? { ok: true, user } : { ok: false, reason: "network" };
    }
    const attemptsLeft = countOf(reply.attemptsLeft);
    return { ok: false, reason: reasonOf(reply), ...(attemptsLeft !== undefined ? { attemptsLeft } : {}) };
  }

  /** Undefined when no answer came in time: a hung service is not a signed-out one. Other failures give null. */
  async me(): Promise<User | null | undefined> {
    const result = await this.ask("GET", "/api/auth/me");
    return result.timedOut ? undefined : userOf(replyOf(result).user);
  }

  /** Undefined when the question got no proper answer, so that a network hiccup never signs the user out. */
  async recheck(): Promise<User | null | undefined> {
    const result = await this.ask("GET", "/api/auth/me");
    if (!is2xx(result.status)) return undefined;
    return userOf(replyOf(result).user);
  }

  async logout(): Promise<void> {
    await this.ask("POST", "/api/auth/logout", {});
  }

  /** True when the service took the language (a 2xx answer); never rejects. */
  async setLang(lang: Lang): Promise<boolean> {
    return is2xx((await this.ask("POST", "/api/auth/lang", { lang })).status);
  }
}
