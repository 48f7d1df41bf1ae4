import { searchCommands } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { useServices } from "../../app-context";
import { Modal } from "../../kit/modal";
import { useDialogFocus } from "../keys/use-dialog-focus";
import type { PaletteCommand } from "./palette-commands";

/** While the query is blank, what cannot run now goes to the end, in its own order. */
export function shownCommands(
  commands: readonly PaletteCommand[],
  query: string,
  recent: readonly string[],
): PaletteCommand[] {
  const ranked = searchCommands(commands, query, recent);
  if (query.trim() !== "") return ranked;
  return [...ranked.filter((command) => !command.disabled), ...ranked.filter((command) => command.disabled)];
}

export interface CommandSearchProps {
  /** The rows, rebuilt at every drawing so that enabled states stay current. */
  readonly commands: readonly PaletteCommand[];
  readonly onClose: () => void;
}

/** The editor's command search: type a few letters of what to do, Enter runs it. */
export function CommandSearch({ commands, onClose }: CommandSearchProps) {
  const { recentCommands } = useServices();
  // Taken once, so the rows do not jump while the dialog is open.
  const [recent] = useState(() => recentCommands.list());
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const list = useRef<HTMLUListElement>(null);
  const input = useDialogFocus<HTMLInputElement>();
  const titleId = useId();
  const listId = useId();

  const shown = shownCommands(commands, query, recent);
  const current = shown.length === 0 ? -1 : Math.min(active, shown.length - 1);

  useEffect(() => {
    if (current < 0) return;
    list.current?.children[current]?.scrollIntoView?.({ block: "nearest" });
  }, [current]);

  const runRow = (command: PaletteCommand | undefined) => {
    if (!command || command.disabled) return;
    recentCommands.push(command.id);
    onClose();
    // After the dialog has gone, so that a dialog the command opens keeps the focus.
    setTimeout(() => command.run(), 0);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    const count = shown.length;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (count === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      setActive((Math.max(0, current) + step + count) % count);
    } else if (event.key === "Enter") {
      event.preventDefault();
      runRow(shown[current]);
    } else if (event.key === "Tab") {
      event.preventDefault();
    }
  };

  const trimmed = query.trim();
  return (
    <Modal onClose={onClose} labelledBy={titleId} className="command-search">
      <h2 id={titleId} className="dialog-title">
        {t("Tìm lệnh")}
      </h2>
      <input
        ref={input}
        className="command-search-input"
        type="text"
        role="combobox"
        aria-expanded="true"
        aria-controls={listId}
        aria-activedescendant={current >= 0 ? `${listId}-${current}` : undefined}
        aria-label={t("Tìm lệnh")}
        placeholder={t("Gõ tên việc muốn làm…")}
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setActive(0);
        }}
        onKeyDown={onKeyDown}
      />
      <ul ref={list} id={listId} role="listbox" aria-label={t("Các lệnh")} className="command-search-list">
        {shown.map((command, index) => (
          <li
            key={command.id}
            id={`${listId}-${index}`}
            role="option"
            aria-selected={index === current}
            aria-disabled={command.disabled || undefined}
            className="command-search-row"
            onMouseEnter={() => setActive(index)}
            // The focus stays in the input.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => runRow(command)}
          >
            <span className="command-search-name">
              {command.name}
              {command.checked && (
                <span className="command-search-check" aria-label={t("Đang bật")}>
                  ✓
                </span>
              )}
            </span>
            <span className="command-search-group">{command.group}</span>
            {command.keys.length > 0 && (
              <span className="command-search-keys">
                {command.keys.map((key, keyIndex) => (
                  <kbd key={keyIndex}>{key}</kbd>
                ))}
              </span>
            )}
          </li>
        ))}
      </ul>
      {shown.length === 0 && (
        <p role="status" className="command-search-empty">
          {t('Không có lệnh nào khớp "{query}".', { query: trimmed })}
        </p>
      )}
      <button type="button" className="command-search-close" onClick={onClose}>
        {t("Đóng (Esc)")}
      </button>
    </Modal>
  );
}
