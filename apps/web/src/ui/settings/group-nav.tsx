import { t } from "@quilmora/i18n";
import { useEffect, useRef, type KeyboardEvent } from "react";
import type { GroupId } from "./settings-rows";
import { GROUP_ICONS, groupTitle } from "./settings-rows";

const STEPS: Readonly<Record<string, 1 | -1>> = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };

/** The new index for a key on the group list, or null when the key is not the list's. */
export function groupNavTarget(key: string, index: number, count: number): number | null {
  if (key === "Home") return 0;
  if (key === "End") return count - 1;
  const step = STEPS[key];
  return step === undefined ? null : (index + step + count) % count;
}

/** The group list: one Tab stop (the current group, or the first while searching), arrows move and pick. */
export function GroupNav({
  groups,
  current,
  onPick,
}: {
  groups: readonly GroupId[];
  current: GroupId | null;
  onPick: (group: GroupId) => void;
}) {
  const buttons = useRef(new Map<GroupId, HTMLButtonElement>());
  const stop = current ?? groups[0]!;

  useEffect(() => {
    buttons.current.get(stop)?.focus({ preventScroll: true });
    // Only on opening; afterwards the focus stays where the user put it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    buttons.current.get(stop)?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  }, [stop]);

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const target = groupNavTarget(event.key, index, groups.length);
    if (target === null) return;
    event.preventDefault();
    const group = groups[target]!;
    onPick(group);
    buttons.current.get(group)?.focus();
  };

  return (
    <nav className="set-nav" aria-label={t("Các nhóm cài đặt")}>
      {groups.map((group, index) => {
        const Icon = GROUP_ICONS[group];
        return (
          <button
            key={group}
            ref={(element) => {
              if (element) buttons.current.set(group, element);
              else buttons.current.delete(group);
            }}
            type="button"
            className={group === current ? "set-nav-item on" : "set-nav-item"}
            aria-current={group === current ? "page" : undefined}
            tabIndex={group === stop ? 0 : -1}
            onClick={() => onPick(group)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            <Icon aria-hidden="true" size={18} className={group === current ? "ic ic-filled" : "ic"} />
            <span>{groupTitle(group)}</span>
          </button>
        );
      })}
    </nav>
  );
}
