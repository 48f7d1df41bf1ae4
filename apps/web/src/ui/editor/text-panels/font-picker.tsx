import { t } from "@quilmora/i18n";
import { FONT_FACES, isLibraryFont, type FontKind } from "@quilmora/library";
import {
  useCallback,
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { useServices } from "../../app-context";
import { ErrorNote } from "../../error-note";
import { DropdownIcon } from "../../kit/icons";
import { fontMatches, fontRowId, groupFonts, SEARCH_FROM } from "./font-search";

const KIND_TITLES: Readonly<Record<FontKind, string>> = {
  serif: "Có chân (serif)",
  sans: "Không chân (sans)",
  script: "Viết tay",
  display: "Chữ khối",
};

/** Rows this close to the visible part of the list load their font. */
const LOAD_MARGIN_PX = 120;
/** Loaded at once where the list cannot tell which rows come into view. */
const EAGER_ROWS = 12;
const SYSTEM_FONTS = "system-ui, sans-serif";

const familyCss = (family: string) => `"${family.replace(/["\\]/g, "")}", ${SYSTEM_FONTS}`;

/** The installed fonts of the session, shared by every font picker. */
export function useLocalFonts() {
  const store = useServices().localFonts;
  const snapshot = useSyncExternalStore(store.subscribe, store.getSnapshot);
  return { ...snapshot, supported: store.supported, load: () => void store.load() };
}

export interface FontPickerProps {
  readonly value: string;
  readonly onPick: (family: string) => void;
}

export function FontPicker({ value, onPick }: FontPickerProps) {
  const id = useId().replace(/:/g, "");
  const { ensureFonts } = useServices();
  const local = useLocalFonts();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [active, setActive] = useState<string | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const popup = useRef<HTMLDivElement>(null);
  const loaded = useRef(new Set<string>());

  const groups = useMemo(() => groupFonts(FONT_FACES, query), [query]);
  const installed = useMemo(
    () => local.families.filter((family) => !isLibraryFont(family) && fontMatches(family, query)),
    [local.families, query],
  );
  const rows = useMemo(
    () => [...groups.flatMap((group) => group.faces.map((face) => face.family)), ...installed],
    [groups, installed],
  );

  const loadFont = useCallback(
    (family: string) => {
      if (loaded.current.has(family)) return;
      loaded.current.add(family);
      if (isLibraryFont(family)) void ensureFonts([family]).catch(() => undefined);
    },
    [ensureFonts],
  );

  // Style sheets only for rows near the visible part of the list.
  useEffect(() => {
    const node = list.current;
    if (!open || !node) return;
    const items = [...node.querySelectorAll<HTMLElement>("[data-family]")];
    if (typeof IntersectionObserver === "undefined") {
      for (const item of items.slice(0, EAGER_ROWS)) loadFont(item.dataset.family!);
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) if (entry.isIntersecting) loadFont((entry.target as HTMLElement).dataset.family!);
      },
      { root: node, rootMargin: `${LOAD_MARGIN_PX}px 0px` },
    );
    for (const item of items) observer.observe(item);
    return () => observer.disconnect();
  }, [open, rows, loadFont]);

  // A press outside closes the list without moving the focus.
  useEffect(() => {
    if (!open) return;
    const down = (event: PointerEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", down, true);
    return () => document.removeEventListener("pointerdown", down, true);
  }, [open]);

  // The list opens under its button; low in a scrolling column, the column scrolls until the list shows whole.
  useEffect(() => {
    if (open) popup.current?.scrollIntoView?.({ block: "nearest" });
  }, [open]);

  useEffect(() => {
    if (open && active) document.getElementById(fontRowId(id, active))?.scrollIntoView?.({ block: "nearest" });
  }, [open, active, id]);

  const pick = (family: string) => {
    onPick(family);
    setOpen(false);
    button.current?.focus();
  };

  const move = (step: number) => {
    const at = active === null ? -1 : rows.indexOf(active);
    const next = at < 0 ? 0 : Math.max(0, Math.min(rows.length - 1, at + step));
    setActive(rows[next] ?? null);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (!open) {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setOpen(true);
      }
      return;
    }
    switch (event.key) {
      case "ArrowDown":
      case "ArrowUp":
        event.preventDefault();
        move(event.key === "ArrowDown" ? 1 : -1);
        break;
      case "Home":
      case "End":
        event.preventDefault();
        setActive((event.key === "Home" ? rows[0] : rows[rows.length - 1]) ?? null);
        break;
      case "Enter":
        if (active !== null && rows.includes(active)) {
          event.preventDefault();
          pick(active);
        }
        break;
      case "Escape":
        event.preventDefault();
        event.stopPropagation();
        setOpen(false);
        button.current?.focus();
        break;
      default:
        break;
    }
  };

  const row = (family: string) => (
    <div
      key={family}
      id={fontRowId(id, family)}
      role="option"
      aria-selected={family === value}
      className={family === active ? "font-row active" : "font-row"}
      data-family={family}
      style={{ fontFamily: familyCss(family) }}
      onPointerEnter={() => setActive(family)}
      onClick={() => pick(family)}
    >
      {family}
    </div>
  );

  const listId = `${id}-list`;
  return (
    <div className="font-picker" ref={box} onKeyDown={onKeyDown}>
      <button
        ref={button}
        type="button"
        className="font-picker-button"
        style={{ fontFamily: familyCss(value) }}
        aria-label={`${t("Font chữ")}: ${value}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open && active ? fontRowId(id, active) : undefined}
        onClick={() => setOpen((was) => !was)}
      >
        <span>{value}</span>
        <DropdownIcon aria-hidden="true" size={14} className="ic" />
      </button>
      {open ? (
        <div ref={popup} className="font-popup">
          {FONT_FACES.length > SEARCH_FROM ? (
            <input
              type="search"
              className="font-search"
              aria-label={t("Tìm font")}
              placeholder={t("Tìm font")}
              value={query}
              autoFocus
              aria-controls={listId}
              aria-activedescendant={active ? fontRowId(id, active) : undefined}
              onChange={(event) => {
                setQuery(event.target.value);
                setActive(null);
              }}
            />
          ) : null}
          <div id={listId} ref={list} className="font-list" role="listbox" aria-label={t("Font chữ")}>
            {groups.map((group) => (
              <div key={group.kind} role="group" aria-label={t(KIND_TITLES[group.kind])}>
                <div className="font-group" aria-hidden="true">
                  {t(KIND_TITLES[group.kind])}
                </div>
                {group.faces.map((face) => row(face.family))}
              </div>
            ))}
            {groups.length === 0 ? <p className="insp-note">{t("Không thấy font nào khớp.")}</p> : null}
            <LocalFontsGroup local={local} rows={installed.map(row)} />
          </div>
        </div>
      ) : null}
    </div>
  );
}

function LocalFontsGroup({ local, rows }: { local: ReturnType<typeof useLocalFonts>; rows: readonly ReactNode[] }) {
  return (
    <div role="group" aria-label={t("Font trên máy")}>
      <div className="font-group" aria-hidden="true">
        {t("Font trên máy")}
      </div>
      {local.state === "unsupported" ? (
        <p className="insp-note">
          {t("Trình duyệt này chưa cho đọc font trên máy. Dùng Chrome hoặc Edge, hoặc app Quilmora cho máy tính.")}
        </p>
      ) : null}
      {local.state === "idle" || local.state === "loading" || local.state === "denied" || local.state === "error" ? (
        <button
          type="button"
          className="btn insp-wide"
          disabled={local.state === "loading"}
          // Called straight from the click: the browser asks the user's permission.
          onClick={local.load}
        >
          {local.state === "loading" ? t("Đang đọc font trên máy…") : t("Hiện font trên máy")}
        </button>
      ) : null}
      {local.state === "denied" ? (
        <p className="insp-note">{t("Chưa được cho phép đọc font trên máy. Bấm lại và chọn Cho phép.")}</p>
      ) : null}
      {local.state === "error" && local.error ? <ErrorNote error={local.error} /> : null}
      {rows}
      <p className="insp-note">
        {t("Chỉ dùng cho album và mẫu riêng, không dùng được khi chia sẻ lên kho cộng đồng.")}
      </p>
    </div>
  );
}
