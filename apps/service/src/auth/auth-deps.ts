import type { Clock } from "../clock";
import type { Db } from "../db";
import type { Mailbox } from "../mailbox";
import type { SessionStore } from "./session-store";
import type { SignInCodes } from "./sign-in-codes";
import type { UserStore } from "./user-store";

/** What the sign-in routes work with; built once by the app. */
export interface AuthDeps {
  db: Db;
  users: UserStore;
  sessions: SessionStore;
  codes: SignInCodes;
  mailbox: Mailbox;
  clock: Clock;
}
