import type { User } from "@quilmora/application";
import type { Lang } from "@quilmora/i18n";
import { createContext, useContext } from "react";
import type { Services } from "../app/services";

export type Theme = "system" | "light" | "dark";

export interface SessionState {
  readonly user: User | null;
  /** True until the first session question has been answered or has gone unanswered. */
  readonly loading: boolean;
  /**
   * True while no user is known because the session question got no answer in time (a hung service): neither
   * signed in nor signed out. `refresh()` asks again.
   */
  readonly offline: boolean;
  /**
   * The user signed out in this page load, and nobody has signed in since: the screen they left is theirs, not the
   * next account's, so the sign-in page keeps no path back to it.
   */
  readonly signedOut: boolean;
  setUser(user: User | null): void;
  logout(): Promise<void>;
  refresh(): Promise<void>;
  readonly largeText: boolean;
  setLargeText(on: boolean): void;
  readonly theme: Theme;
  setTheme(theme: Theme): void;
  readonly lang: Lang;
  setLang(lang: Lang): void;
  readonly clientNotes: boolean;
  setClientNotes(on: boolean): void;
}

export const ServicesCtx = createContext<Services | null>(null);
export const SessionCtx = createContext<SessionState | null>(null);

const MISSING = "Thiếu AppProviders";

export function useServices(): Services {
  const services = useContext(ServicesCtx);
  if (!services) throw new Error(MISSING);
  return services;
}

/** For error screens that must still draw when the application around them is broken. */
export function useOptionalServices(): Services | null {
  return useContext(ServicesCtx);
}

export function useSession(): SessionState {
  const session = useContext(SessionCtx);
  if (!session) throw new Error(MISSING);
  return session;
}
