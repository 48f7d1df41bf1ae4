import type { User } from "@quilmora/application";
import { setLang as setInterfaceLang, isLang, type Lang } from "@quilmora/i18n";
import { Fragment, startTransition, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { ServicesCtx, SessionCtx, type SessionState, type Theme } from "../ui/app-context";
import { useSettingsOf } from "../ui/settings/use-settings";
import { applyDocumentSettings } from "./document-settings";
import { watchFocusRefresh } from "./focus-refresh";
import { reportLanguage } from "./lang-report";
import type { Services } from "./services";

const FOCUS_RECHECK_GAP_MS = 15_000;

/** A "?lang=" of "vi" or "en" in the address wins from now on, without becoming an undo step. */
function applyLangOverride(services: Services): void {
  const lang = new URLSearchParams(globalThis.location?.search ?? "").get("lang");
  if (lang !== null && isLang(lang)) services.settings.set("general.language", lang, { undoable: false });
}

function pageStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function AppProviders({ services, children }: { services: Services; children: ReactNode }) {
  // On the first drawing only, before anything reads the settings.
  useState(() => applyLangOverride(services));
  const { values } = useSettingsOf(services.settings);
  const lang = values["general.language"];
  // Before any child asks for a text.
  setInterfaceLang(lang);

  const [user, setUserState] = useState<User | null>(null);
  const [loading, setLoading] = useState(true);
  const [offline, setOffline] = useState(false);
  const [signedOut, setSignedOut] = useState(false);
  const userRef = useRef<User | null>(null);

  const setUser = useCallback(
    (next: User | null) => {
      // The owner is known to the services before any screen sees the user.
      services.setOwner(next?.id ?? "");
      userRef.current = next;
      setUserState(next);
      if (next) setSignedOut(false);
      // A user, or the word that nobody is signed in, is an answer.
      setOffline(false);
    },
    [services],
  );

  // A question that timed out (a hung service) is not "signed out": it leaves the session unknown.
  const askFirst = useCallback(async (): Promise<User | null | undefined> => {
    const found = await services.auth.me();
    if (found === null && services.isDev && services.auth.devLogin) return services.auth.devLogin();
    return found;
  }, [services]);

  const answer = useCallback(
    (found: User | null | undefined) => {
      if (found !== undefined) setUser(found);
      // A known user stays signed in through a hiccup.
      else if (userRef.current === null) setOffline(true);
    },
    [setUser],
  );

  useEffect(() => {
    let alive = true;
    void (async () => {
      const found = await askFirst();
      if (!alive) return;
      // As a transition, the waiting screen stays until the guarded page's code has loaded: shown instead, the
      // loading fallback would hold the page back for React's minimum fallback time even once its code is there.
      startTransition(() => {
        answer(found);
        setLoading(false);
      });
    })();
    return () => {
      alive = false;
    };
  }, [askFirst, answer]);

  useEffect(
    () =>
      watchFocusRefresh({
        win: window,
        doc: document,
        recheck: () => services.auth.recheck(),
        apply: (next) => {
          // An equal answer keeps the same object, so the guarded screens do not redraw.
          if (JSON.stringify(next) !== JSON.stringify(userRef.current)) setUser(next);
          else setOffline(false);
        },
        now: () => Date.now(),
        minGapMs: FOCUS_RECHECK_GAP_MS,
      }),
    [services, setUser],
  );

  const largeText = values["appearance.largeText"];
  const theme = values["appearance.theme"];
  const motion = values["appearance.motion"];
  useEffect(() => {
    applyDocumentSettings(document.documentElement, { largeText, theme, motion, lang });
  }, [largeText, theme, motion, lang]);

  const userId = user?.id;
  useEffect(() => {
    const send = services.auth.setLang?.bind(services.auth);
    if (userId === undefined || !send) return;
    void reportLanguage(userId, lang, send, pageStorage());
  }, [services, userId, lang]);

  const clientNotes = values["editor.clientNotes"];
  const session = useMemo<SessionState>(() => {
    const set = (key: string, value: unknown) => services.settings.set(key, value);
    return {
      user,
      loading,
      offline,
      setUser,
      signedOut,
      logout: async () => {
        await services.auth.logout();
        // In the same drawing as the user's leaving, so no guarded screen takes it for a session that ran out.
        setSignedOut(true);
        setUser(null);
      },
      // Without any answer yet, the first question is asked again.
      refresh: async () => answer(await (offline ? askFirst() : services.auth.me())),
      largeText,
      setLargeText: (on: boolean) => set("appearance.largeText", on),
      theme: theme as Theme,
      setTheme: (next: Theme) => set("appearance.theme", next),
      lang: lang as Lang,
      setLang: (next: Lang) => set("general.language", next),
      clientNotes,
      setClientNotes: (on: boolean) => set("editor.clientNotes", on),
    };
  }, [services, user, loading, offline, signedOut, setUser, askFirst, answer, largeText, theme, lang, clientNotes]);

  return (
    <ServicesCtx.Provider value={services}>
      <SessionCtx.Provider value={session}>
        {/* A language change rebuilds every screen, so every text is read again. */}
        <Fragment key={lang}>{children}</Fragment>
      </SessionCtx.Provider>
    </ServicesCtx.Provider>
  );
}
