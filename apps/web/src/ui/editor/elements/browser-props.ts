import type { Album, AlbumSpec, PhotoRef } from "@quilmora/domain";
import type { RefObject } from "react";
import type { EditorApi, Side, Tool } from "../editor-types";
import type { ElementsBrowse } from "./use-elements-browse";

/** What the browsers draw from: values that stay the same object while an element is dragged on the stage. */
export interface BrowserView {
  /** The editor as it is now, read when the user acts rather than when drawing. */
  readonly editor: RefObject<EditorApi>;
  readonly spec: AlbumSpec;
  readonly photos: readonly PhotoRef[];
  readonly vars: Album["vars"];
  /** The current spread has a left and a right page. */
  readonly twoPage: boolean;
  readonly side: Side;
  readonly tool: Tool;
  /** The current spread's photo colours joined by ",": equal text, equal palette. */
  readonly palette: string;
}

/** What each tab of the left column receives. */
export interface BrowserTabProps {
  readonly view: BrowserView;
  readonly browse: ElementsBrowse;
  readonly change: (patch: Partial<ElementsBrowse>) => void;
}
