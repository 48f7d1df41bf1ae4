import type { Lang } from "@quilmora/i18n";

/** The signed-in account as the web service returns it; fields beyond these are carried as returned. */
export interface User {
  /** Owner id of albums and of every per-account store. */
  readonly id: string;
  readonly email: string;
  readonly [field: string]: unknown;
}

export type RequestCodeReason = "invalid_email" | "too_many" | "network";
export type VerifyCodeReason = "invalid_code" | "expired" | "too_many" | "locked" | "network";

/** A reason the service sends that this page does not know yet is passed on as it came. */
type OrOther<T extends string> = T | (string & {});

export type RequestCodeResult =
  | { readonly ok: true }
  | { readonly ok: false; readonly reason: OrOther<RequestCodeReason>; readonly retryAfterSec?: number };

export type VerifyCodeResult =
  | { readonly ok: true; readonly user: User }
  | { readonly ok: false; readonly reason: OrOther<VerifyCodeReason>; readonly attemptsLeft?: number };

/** Sign-in by e-mail code. Never rejects for web-service failures: they come back as reasons. */
export interface AuthGateway {
  requestCode(email: string): Promise<RequestCodeResult>;
  verifyCode(email: string, code: string): Promise<VerifyCodeResult>;
  /**
   * Null when signed out or when the question failed; undefined when no answer came in time (the service may
   * be hung), which says nothing about the session.
   */
  me(): Promise<User | null | undefined>;
  logout(): Promise<void>;
  /** Tells the service the user's language; true when it took it. Never rejects. */
  setLang?(lang: Lang): Promise<boolean>;
}

/** A test mail of the development pages. */
export interface DevMail {
  readonly id: number;
  readonly to: string;
  readonly subject: string;
  readonly body: string;
  readonly createdAt: number;
}

/** The gateway the page's session uses: sign-in plus the checks that must never sign a user out by mistake. */
export interface SessionGateway extends AuthGateway {
  /** Like `me`, but undefined when the question could not be answered (neither signed in nor out). */
  recheck(): Promise<User | null | undefined>;
  /** Development builds only (absent in a release build): the development account, or null. */
  devLogin?(): Promise<User | null>;
  /** Development builds only (absent in a release build): the test mails, empty when they cannot be read. */
  devMails?(): Promise<DevMail[]>;
}
