import { t } from "@quilmora/i18n";
import { SEPARATOR, type MenuDef } from "../../menu/menu-model";
import { combosFor, keyLabel, SHORTCUTS } from "../../shortcuts";
import type { EditorCommand } from "./editor-commands";

/** A row of the command search. */
export interface PaletteCommand {
  readonly id: string;
  readonly group: string;
  readonly name: string;
  readonly keywords?: string;
  /** Key caps shown on the row; empty without a shortcut. */
  readonly keys: readonly string[];
  /** Present on a toggle that is on. */
  readonly checked?: boolean;
  readonly disabled: boolean;
  run(): void;
}

export function fromEditorCommands(commands: readonly EditorCommand[], mac: boolean): PaletteCommand[] {
  return commands.map((command) => {
    const shortcut = command.shortcutId ? SHORTCUTS.find((entry) => entry.id === command.shortcutId) : undefined;
    const combo = shortcut ? (combosFor(shortcut, mac)[0] ?? []) : [];
    return {
      id: command.id,
      group: command.group,
      name: command.name,
      keywords: command.keywords,
      keys: combo.map((key) => keyLabel(key, mac)),
      disabled: command.disabled,
      run: command.run,
    };
  });
}

/**
 * Without any part in parentheses and every "…": an entry such as the sign-out one carries the e-mail address,
 * which must not end up among the remembered commands, and a count must not change the entry's id.
 */
function stableLabel(label: string): string {
  return label
    .replace(/\s*\([^)]*\)/g, "")
    .replaceAll("…", "")
    .trim();
}

/** The entries of the menus the bar is showing, after the editor's own commands. */
export function fromMenus(menus: readonly MenuDef[]): PaletteCommand[] {
  const searchEntry = t("Tìm lệnh…");
  const sheetEntry = t("Phím tắt");
  const taken = new Set<string>();
  const commands: PaletteCommand[] = [];
  for (const menu of menus) {
    for (const entry of menu.items) {
      if (entry === SEPARATOR || !entry.onSelect || entry.label === searchEntry) continue;
      if (taken.has(entry.label)) continue;
      taken.add(entry.label);
      commands.push({
        id: `menu:${menu.id}:${stableLabel(entry.label)}`,
        group: menu.label,
        name: entry.label.replace(/…$/, ""),
        keywords: entry.label === sheetEntry ? `${menu.label} ?` : menu.label,
        keys: entry.shortcut ? entry.shortcut.split(" + ") : [],
        checked: entry.checked,
        disabled: entry.disabled ?? false,
        run: entry.onSelect,
      });
    }
  }
  return commands;
}
