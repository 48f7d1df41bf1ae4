import type { AlbumSnapshotInfo, AlbumSnapshots } from "@quilmora/application";
import type { Album, Spread } from "@quilmora/domain";
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import type { Services } from "../../../app/services";
import { ServicesCtx } from "../../app-context";
import type { EditorPanel } from "../editor-types";
import type { DialogsEditor } from "./editor-dialogs";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** The editor's real-album part as a plain object with snapshot undo; `changed` draws the test's tree again. */
export class DialogEditor implements DialogsEditor {
  book: Album;
  past: Album[] = [];
  panel: EditorPanel | null;
  spreadIndex = 0;
  messages: string[] = [];
  coverOpened = 0;
  changed: () => void = () => undefined;

  constructor(album: Album, panel: EditorPanel | null = null) {
    this.book = album;
    this.panel = panel;
  }
  get spread(): Spread | null {
    return this.book.spreads[this.spreadIndex] ?? null;
  }
  readonly cover = {
    on: false,
    openCover: () => {
      this.coverOpened += 1;
      this.changed();
    },
    closeCover: () => undefined,
  } as unknown as NonNullable<DialogsEditor["cover"]>;
  commitBook = (edit: (album: Album) => Album) => {
    const next = edit(this.book);
    if (next === this.book) return;
    this.past.push(this.book);
    this.book = next;
    this.changed();
  };
  undo = () => {
    const before = this.past.pop();
    if (!before) return;
    this.book = before;
    this.changed();
  };
  setSpreadIndex = (index: number) => {
    this.spreadIndex = index;
    this.changed();
  };
  setPanel = (panel: EditorPanel | null) => {
    this.panel = panel;
    this.changed();
  };
  notify = (message: string) => void this.messages.push(message);
}

/** Versions in memory; `failList` and damaged entries stand for a store that cannot be read. */
export class MemorySnapshots implements AlbumSnapshots {
  readonly rows = new Map<string, { info: AlbumSnapshotInfo; album: unknown }>();
  failList: Error | null = null;

  async list(albumId: string) {
    if (this.failList) throw this.failList;
    return [...this.rows.values()].filter((row) => row.info.albumId === albumId).map((row) => row.info);
  }
  async get(snapshotId: string) {
    return this.rows.get(snapshotId)?.album ?? null;
  }
  async add(info: AlbumSnapshotInfo, album: Album) {
    this.rows.set(info.id, { info, album: structuredClone(album) });
  }
  async remove(ids: readonly string[]) {
    for (const id of ids) this.rows.delete(id);
  }
  async removeAlbum(albumId: string) {
    for (const [id, row] of this.rows) if (row.info.albumId === albumId) this.rows.delete(id);
  }
}

/** Draws `view()` under the services, again whenever the editor changes; `unmount` ends it. */
export function mount(services: Partial<Services>, editor: DialogEditor, view: () => ReactNode) {
  const host = document.createElement("div");
  document.body.append(host);
  const root: Root = createRoot(host);
  const draw = () => root.render(<ServicesCtx.Provider value={services as Services}>{view()}</ServicesCtx.Provider>);
  editor.changed = () => act(draw);
  act(draw);
  return {
    unmount: () => act(() => root.unmount()),
  };
}

/** Lets pending promises settle inside act. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 5; i++) await act(async () => await Promise.resolve());
}

export function button(name: string | RegExp): HTMLButtonElement {
  const found = [...document.querySelectorAll("button")].filter((candidate) => {
    const text = candidate.getAttribute("aria-label") ?? candidate.textContent ?? "";
    return typeof name === "string" ? text === name : name.test(text);
  });
  if (found.length !== 1) throw new Error(`${found.length} buttons named ${String(name)}`);
  return found[0]!;
}

export function click(element: HTMLElement): void {
  act(() => element.click());
}
