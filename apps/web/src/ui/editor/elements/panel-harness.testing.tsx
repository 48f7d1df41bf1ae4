import { findElement, type Album, type ElementPath, type Pane } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import type { Services } from "../../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../../app-context";
import { activePaneOf } from "../use-editor";
import type { EditorApi, Side, Tool } from "../editor-types";
import { ElementsPanel } from "./elements-panel";
import type { ElementTab } from "./element-tabs";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** The editor over one album as `useEditor` shows it to the panels: every commit counted, state kept here. */
export class PanelHarness {
  album: Album;
  commits = 0;
  selection: ElementPath | null = null;
  side: Side = "left";
  tool: Tool = "select";
  tab: ElementTab = "photos";
  readonly root: Root;
  readonly host = document.createElement("div");
  readonly session = { user: { id: "me" }, lang: "vi", loading: false, offline: false } as unknown as SessionState;

  constructor(
    album: Album,
    /** Only the members the browsers under test read. */
    readonly services: object,
  ) {
    this.album = album;
    document.body.append(this.host);
    this.root = createRoot(this.host);
  }

  editor(): EditorApi {
    const album = this.album;
    const spread = album.spreads[0] ?? null;
    return {
      album,
      book: album,
      spread,
      spreadIndex: 0,
      selection: this.selection,
      selected: this.selection ? (findElement(album, this.selection) ?? null) : null,
      side: this.side,
      tool: this.tool,
      activePane: activePaneOf(spread, this.selection, this.side),
      aspectOf: (pane: Pane) => (pane.side === "full" ? 2 : 1) * (album.spec.pageWidthMm / album.spec.pageHeightMm),
      commit: (edit: (album: Album) => Album) => {
        const next = edit(this.album);
        if (next === this.album) return;
        this.commits += 1;
        this.album = next;
      },
      setSelection: (path: ElementPath | null) => (this.selection = path),
      setSide: (side: Side) => (this.side = side),
      setTool: (tool: Tool) => (this.tool = tool),
      notify: () => undefined,
    } as unknown as EditorApi;
  }

  async render(): Promise<void> {
    const session = this.session;
    await act(async () =>
      this.root.render(
        <ServicesCtx.Provider value={this.services as Services}>
          <SessionCtx.Provider value={session}>
            <ElementsPanel editor={this.editor()} tab={this.tab} />
          </SessionCtx.Provider>
        </ServicesCtx.Provider>,
      ),
    );
  }

  /** Runs a user action, then draws again as the page would after the editor's state changed. */
  async act(action: () => void): Promise<void> {
    await act(async () => action());
    await this.render();
  }

  unmount(): void {
    act(() => this.root.unmount());
    this.host.remove();
  }
}
