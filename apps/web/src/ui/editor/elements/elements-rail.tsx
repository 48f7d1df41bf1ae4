import { t } from "@quilmora/i18n";
import { memo } from "react";
import { ELEMENT_TABS, type ElementTab } from "./element-tabs";

export interface ElementsRailProps {
  readonly tab: ElementTab;
  readonly onTab: (tab: ElementTab) => void;
}

/** The editor's vertical tab list; the open tab's icon is filled. */
export const ElementsRail = memo(function ElementsRail({ tab, onTab }: ElementsRailProps) {
  return (
    <div role="tablist" aria-orientation="vertical" className="elements-rail">
      {ELEMENT_TABS.map((def) => {
        const open = def.id === tab;
        const Icon = def.icon;
        return (
          <button
            key={def.id}
            type="button"
            role="tab"
            id={`elements-tab-${def.id}`}
            aria-selected={open}
            aria-controls="elements-panel"
            title={t(def.label)}
            className={open ? "rail-tab open" : "rail-tab"}
            onClick={() => onTab(def.id)}
          >
            <Icon aria-hidden="true" size={20} fill={open ? "currentColor" : "none"} fillOpacity={open ? 0.25 : 0} />
            <span>{t(def.rail)}</span>
          </button>
        );
      })}
    </div>
  );
});
