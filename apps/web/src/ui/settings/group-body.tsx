import { t } from "@quilmora/i18n";
import { AboutGroup, AccountGroup, ShortcutsGroup } from "./extra-groups";
import { SettingRow, type RowContext } from "./setting-row";
import type { GroupId, SettingRowInfo } from "./settings-rows";
import { StorageGroup } from "./storage-group";

function ExtraContent({ group }: { group: GroupId }) {
  switch (group) {
    case "account":
      return <AccountGroup />;
    case "shortcuts":
      return <ShortcutsGroup />;
    case "storage":
      return <StorageGroup />;
    case "about":
      return <AboutGroup />;
    default:
      return null;
  }
}

function GroupNote({ group }: { group: GroupId }) {
  if (group === "performance") {
    return <p className="set-note">{t("Trên bản desktop, thay đổi này có hiệu lực hẳn sau khi bạn mở lại app.")}</p>;
  }
  if (group === "privacy") {
    return (
      <p className="set-note">
        <a href="/chinh-sach/quyen-rieng-tu/">{t("Xem chính sách")}</a>
      </p>
    );
  }
  return null;
}

/** One group: its own content (groups without keys), its rows, then its note. */
export function GroupBody({ group, rows, ctx }: { group: GroupId; rows: readonly SettingRowInfo[]; ctx: RowContext }) {
  return (
    <div className="set-group" data-group={group}>
      <ExtraContent group={group} />
      {rows.length > 0 ? (
        <ul className="set-rows">
          {rows.map((row) => (
            <SettingRow key={row.def.key} row={row} ctx={ctx} />
          ))}
        </ul>
      ) : null}
      <GroupNote group={group} />
    </div>
  );
}
