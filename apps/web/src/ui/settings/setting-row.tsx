import { NAMING_TOKENS } from "@quilmora/domain";
import type { SettingKey, SettingValue } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { IconButton } from "../kit/icon-button";
import { ResetIcon } from "../kit/icons";
import type { PresetOption } from "./preset-options";
import { ChoiceControl } from "./choice-control";
import { LibraryFolderControl } from "./library-folder-control";
import { PrintPresetSelect } from "./print-preset-select";
import { choiceName } from "./settings-labels";
import type { SettingRowInfo } from "./settings-rows";
import { SwitchControl } from "./switch-control";
import { TextControl } from "./text-control";

export interface RowContext {
  readonly values: Readonly<Record<SettingKey, SettingValue>>;
  readonly modified: ReadonlySet<SettingKey>;
  /** Choice values that cannot be used on this machine, with the reason shown after the description. */
  readonly locked: Partial<Record<SettingKey, { readonly values: readonly SettingValue[]; readonly reason: string }>>;
  readonly loadPresets: () => Promise<readonly PresetOption[]>;
  onChange(key: SettingKey, value: SettingValue): void;
  onReset(key: SettingKey): void;
}

const NAMING_ERROR = () => t("Mẫu tên có ký tự không dùng được trong tên file. Bỏ các ký tự như / : * ? < > |");

function Control({
  row,
  ctx,
  ids,
}: {
  row: SettingRowInfo;
  ctx: RowContext;
  ids: { labelId: string; descriptionId: string };
}) {
  const { def } = row;
  const value = ctx.values[def.key];
  const change = (next: SettingValue) => ctx.onChange(def.key, next);
  if (def.key === "color.printPreset") {
    return <PrintPresetSelect value={String(value)} onChange={change} load={ctx.loadPresets} {...ids} />;
  }
  if (def.key === "storage.libraryFolder") return <LibraryFolderControl value={String(value)} onChange={change} />;
  switch (def.kind) {
    case "toggle":
      return <SwitchControl value={value === true} onChange={change} {...ids} />;
    case "choice": {
      const locked = ctx.locked[def.key]?.values ?? [];
      const options = def.values.map((choice) => ({
        value: choice,
        name: choiceName(def.key, choice),
        disabled: locked.includes(choice),
      }));
      return <ChoiceControl value={value as string | number} options={options} onChange={change} {...ids} />;
    }
    case "text": {
      const naming = def.key === "export.naming";
      return (
        <TextControl
          def={def}
          value={String(value)}
          onChange={change}
          error={NAMING_ERROR()}
          placeholder={naming ? t("Để trống: dùng mẫu có sẵn") : undefined}
          note={
            naming ? (
              <p className="set-tokens">
                {NAMING_TOKENS.map(({ token, label }) => `${token} ${t(label)}`).join(" · ")}
              </p>
            ) : null
          }
          {...ids}
        />
      );
    }
    default: {
      const unknown: never = def;
      return unknown;
    }
  }
}

export function SettingRow({ row, ctx }: { row: SettingRowInfo; ctx: RowContext }) {
  const { key } = row.def;
  const ids = { labelId: `set-lbl-${key}`, descriptionId: `set-desc-${key}` };
  const changed = ctx.modified.has(key);
  const reason = ctx.locked[key]?.reason;
  return (
    <li className="set-row" data-key={key}>
      <div className="set-row-text">
        <div className="set-row-head">
          <span id={ids.labelId} className="set-row-label">
            {row.label}
          </span>
          {changed ? (
            <span className="set-changed">
              <span aria-hidden="true">
                <span className="set-dot" />
                {t("Đã đổi")}
              </span>
              <span className="sr-only">{t("Đã đổi so với mặc định")}</span>
            </span>
          ) : null}
        </div>
        <p id={ids.descriptionId} className="set-row-desc">
          {row.description}
          {reason ? ` ${reason}` : ""}
        </p>
      </div>
      <div className="set-row-control">
        <Control row={row} ctx={ctx} ids={ids} />
        {changed ? (
          <IconButton icon={ResetIcon} label={t("Về mặc định")} size="sm" onClick={() => ctx.onReset(key)} />
        ) : (
          <span className="set-reset-space" aria-hidden="true" />
        )}
      </div>
    </li>
  );
}
