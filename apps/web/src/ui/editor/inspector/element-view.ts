import type { Album, AlbumSpec, Element, ElementPatch, ElementPath, Pane } from "@quilmora/domain";
import type { EditorApi } from "../editor-types";

/** What every section of the selected element works with. */
export interface ElementView<E extends Element = Element> {
  readonly editor: EditorApi;
  readonly album: Album;
  readonly spec: AlbumSpec;
  readonly pane: Pane;
  readonly path: ElementPath;
  readonly element: E;
  /** Real width of the element's pane in mm. */
  readonly paneWidth: number;
  /** Width / height of the pane. */
  readonly paneAspect: number;
  /** One change of the element, one undo step. */
  patch(change: ElementPatch | Partial<E>): void;
}
