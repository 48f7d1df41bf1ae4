import { t } from "@quilmora/i18n";
import * as Icons from "../../kit/icons";

export type ElementTab = "photos" | "layout" | "text" | "decor" | "bg";

export interface ElementTabDef {
  readonly id: ElementTab;
  /** The panel's title and the name of the command that opens it. */
  readonly label: string;
  /** The short word under the rail's icon. */
  readonly rail: string;
  readonly icon: Icons.IconType;
}

/** The rail's tabs in order; texts in Vietnamese, shown through `t`. */
export const ELEMENT_TABS: readonly ElementTabDef[] = Object.freeze([
  { id: "photos", label: "Ảnh của album", rail: "Ảnh", icon: Icons.Photos },
  { id: "layout", label: "Mẫu bố cục", rail: "Mẫu", icon: Icons.Layouts },
  { id: "text", label: "Chữ", rail: "Chữ", icon: Icons.TextIcon },
  { id: "decor", label: "Trang trí", rail: "Trang trí", icon: Icons.Decor },
  { id: "bg", label: "Nền", rail: "Nền", icon: Icons.Background },
]);

export function tabLabel(tab: ElementTab): string {
  const def = ELEMENT_TABS.find((candidate) => candidate.id === tab)!;
  return t(def.label);
}
