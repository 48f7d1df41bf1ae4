import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type ReactNode, type RefObject } from "react";
import { useLocation, useNavigate } from "react-router";
import { useSignOut } from "../account/use-sign-out";
import { useServices, useSession } from "../app-context";
import { LogoArt } from "../kit/logo-art";
import { NoticeBell } from "../notices/notice-bell";
import { openNotices } from "../notices/open-notices";
import { BugReportButton } from "../reliability/bug-report-host";
import { openBugReport } from "../reliability/open-bug-report";
import { useSettingsDialog } from "../settings/settings-dialog-state";
import { isMacPlatform, isTypingTarget } from "../shortcuts";
import { useSettings } from "../settings/use-settings";
import { altTapStep, dropKeyTarget, topKeyAction } from "./menu-keys";
import { MenuList, type MenuFocus } from "./menu-list";
import { buildMenus } from "./menu-model";
import type { MenuDef, MenuExtra } from "./menu-model";

/** Widest drop-down the placement leaves room for, in pixels. */
const DROP_ROOM = 324;

interface OpenState {
  readonly index: number;
  readonly focus: MenuFocus;
  /** Where the drop-down goes, measured when it opens. */
  readonly left: number;
  readonly top: number;
}

export interface MenuBarProps {
  readonly extra?: MenuExtra;
  readonly className?: string;
  /** Buttons placed at the right end of the bar. */
  readonly children?: ReactNode;
  /** Receives the current menus at every drawing, for the command search. */
  readonly menusRef?: RefObject<readonly MenuDef[] | null>;
}

/** The main menu bar of the signed-in screens, with the keyboard behaviour of a desktop program's menu bar. */
export function MenuBar({ extra, className, children, menusRef }: MenuBarProps) {
  const { appInfo, metrics } = useServices();
  const session = useSession();
  const settings = useSettings();
  const { openSettings } = useSettingsDialog();
  const navigate = useNavigate();
  const signOut = useSignOut();
  const { pathname } = useLocation();
  const [open, setOpen] = useState<OpenState | null>(null);
  const [current, setCurrent] = useState(0);
  const bar = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const tops = useRef<(HTMLButtonElement | null)[]>([]);

  const menus = buildMenus({
    user: session.user,
    theme: session.theme,
    largeText: session.largeText,
    lang: session.lang,
    mac: isMacPlatform(appInfo.shell?.platform ?? null),
    // The tracker's switch is this setting, read afresh at every drawing and so every time a menu opens.
    metricsOn: settings.values["privacy.metrics"],
    path: pathname,
    go: (path) => void navigate(path),
    openSettings: () => openSettings(),
    open: (address) => globalThis.location.assign(address),
    logout: signOut,
    setTheme: session.setTheme,
    setLargeText: session.setLargeText,
    setLang: session.setLang,
    setMetrics: (on) => metrics.setEnabled(on),
    report: () => openBugReport(),
    notices: openNotices,
    extra,
  });
  useEffect(() => {
    if (menusRef) menusRef.current = menus;
  });

  /** Placed under its top entry, held inside the window. */
  const openAt = (index: number, focus: MenuFocus) => {
    const box = tops.current[index]?.getBoundingClientRect();
    const left = Math.max(4, Math.min(box?.left ?? 0, window.innerWidth - DROP_ROOM));
    setOpen({ index, focus, left, top: box?.bottom ?? 0 });
  };

  const focusTop = (index: number) => {
    setCurrent(index);
    tops.current[index]?.focus({ preventScroll: true });
  };

  const close = useCallback(() => setOpen(null), []);

  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!bar.current?.contains(target) && !list.current?.contains(target)) close();
    };
    window.addEventListener("pointerdown", onPointer, { capture: true });
    window.addEventListener("resize", close);
    window.addEventListener("blur", close);
    return () => {
      window.removeEventListener("pointerdown", onPointer, { capture: true });
      window.removeEventListener("resize", close);
      window.removeEventListener("blur", close);
    };
  }, [open, close]);

  // Alt pressed and released alone puts the focus on the bar.
  useEffect(() => {
    let armed = false;
    const step = (event: globalThis.KeyboardEvent | PointerEvent) => {
      const next = altTapStep(armed, {
        type: event.type as "keydown" | "keyup" | "pointerdown",
        ...("key" in event ? { key: event.key, repeat: event.repeat } : {}),
        ctrlKey: event.ctrlKey,
        shiftKey: event.shiftKey,
        metaKey: event.metaKey,
      });
      armed = next.armed;
      if (next.fire && !isTypingTarget(document.activeElement)) {
        event.preventDefault();
        setCurrent(0);
        tops.current[0]?.focus({ preventScroll: true });
      }
    };
    window.addEventListener("keydown", step);
    window.addEventListener("keyup", step);
    window.addEventListener("pointerdown", step);
    return () => {
      window.removeEventListener("keydown", step);
      window.removeEventListener("keyup", step);
      window.removeEventListener("pointerdown", step);
    };
  }, []);

  const onTopKey = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const action = topKeyAction(event.key, index, menus.length, open !== null);
    if (!action) return;
    event.preventDefault();
    switch (action.type) {
      case "move":
        focusTop(action.index);
        if (action.open) openAt(action.index, "none");
        return;
      case "open":
        setCurrent(index);
        openAt(index, action.focus);
        return;
      case "close":
        close();
        focusTop(index);
        return;
      default: {
        const unknown: never = action;
        return unknown;
      }
    }
  };

  const openMenu = open ? menus[open.index] : undefined;

  return (
    <header className={["menubar", className].filter(Boolean).join(" ")}>
      <LogoArt />
      <div ref={bar} role="menubar" aria-label={t("Menu chính")} className="menubar-tops">
        {menus.map((menu, index) => (
          <button
            key={menu.id}
            ref={(element) => {
              tops.current[index] = element;
            }}
            type="button"
            role="menuitem"
            className={open?.index === index ? "menubar-top on" : "menubar-top"}
            aria-haspopup="menu"
            aria-expanded={open?.index === index}
            tabIndex={index === current ? 0 : -1}
            onFocus={() => setCurrent(index)}
            onClick={() => (open?.index === index ? close() : openAt(index, "first"))}
            onPointerEnter={(event) => {
              if (open && open.index !== index && event.pointerType === "mouse") {
                focusTop(index);
                openAt(index, "none");
              }
            }}
            onKeyDown={(event) => onTopKey(event, index)}
            onKeyUp={(event) => {
              // A button fires on the release of Space; the press already opened the menu.
              if (event.key === " ") event.preventDefault();
            }}
          >
            {menu.label}
          </button>
        ))}
      </div>
      <div className="menubar-tools">
        {children}
        <BugReportButton />
        <NoticeBell />
      </div>
      {openMenu && open ? (
        <MenuList
          key={`${openMenu.id}-${open.focus}`}
          listRef={list}
          items={openMenu.items}
          label={openMenu.label}
          focus={open.focus}
          className="cm menubar-drop"
          style={{ position: "fixed", left: open.left, top: open.top }}
          onClose={(restore) => {
            close();
            if (restore) focusTop(open.index);
          }}
          onKeyDown={(event) => {
            const target = dropKeyTarget(event.key, open.index, menus.length);
            if (target === null) return false;
            event.preventDefault();
            setCurrent(target);
            openAt(target, "first");
            return true;
          }}
        />
      ) : null}
    </header>
  );
}

/** The head of the signed-in pages. */
export function AppHeader({ extra, children }: { extra?: MenuExtra; children?: ReactNode }) {
  return (
    <MenuBar className="menubar-page" extra={extra}>
      {children}
    </MenuBar>
  );
}
