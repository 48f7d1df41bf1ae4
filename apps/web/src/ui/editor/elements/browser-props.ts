import type { BrowserView } from "./elements-panel";
import type { ElementsBrowse } from "./use-elements-browse";

/** What each tab of the left column receives. */
export interface BrowserTabProps {
  readonly view: BrowserView;
  readonly browse: ElementsBrowse;
  readonly change: (patch: Partial<ElementsBrowse>) => void;
}
