import { addSpread, blankPane, MAX_SPREADS, moveLayer, removeElement } from "@quilmora/domain";
import type { Album, Binding, IdFactory, Spread } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { ELEMENT_TABS } from "../elements/element-tabs";
import type { EditorActions } from "./editor-actions";

export interface EditorCommand {
  readonly id: string;
  /** Display group. */
  readonly group: string;
  readonly name: string;
  /** Near words that also find it. */
  readonly keywords?: string;
  /** An id of the application's shortcut table. */
  readonly shortcutId?: string;
  readonly disabled: boolean;
  run(): void;
}

/** The stage's zoom steps; the zoom only ever takes one of these. */
export const ZOOMS: readonly number[] = [0.5, 0.75, 1, 1.5, 2, 3];

/** The zoom step `step` places away from `zoom`, held within the steps. */
export function zoomStep(zoom: number, step: 1 | -1): number {
  const index = ZOOMS.indexOf(zoom);
  const from = index < 0 ? ZOOMS.indexOf(1) : index;
  return ZOOMS[Math.min(ZOOMS.length - 1, Math.max(0, from + step))]!;
}

/** The page's one copied style: its buttons, its commands and its keys all act through these. */
export interface StyleCopyActions {
  copy(): void;
  paste(): void;
}

/** What the commands need beyond the editor: leaving for another page, and new ids (the services' generator). */
export interface CommandContext {
  go(path: string): void;
  readonly newId: IdFactory;
  /** Listed only where the page holds a copied style. */
  readonly styles?: StyleCopyActions;
}

function withBinding(album: Album, binding: Binding): Album {
  return album.spec.binding === binding ? album : { ...album, spec: { ...album.spec, binding } };
}

/**
 * The editor's commands in display order, built anew at every drawing from the editor's state. The toolbar's
 * buttons and the command search both run these, so a button and its search row never disagree.
 */
export function editorCommands(editor: EditorActions, { go, newId, styles }: CommandContext): EditorCommand[] {
  const { book, selection, selected, spreadIndex, zoom, cover, setView } = editor;
  // Spread counts and indexes come from the real album, also while the cover is edited.
  const spreadCount = book?.spreads.length ?? 0;
  const coverOn = cover?.on ?? false;
  const nothingSelected = selection === null || selected === null;
  const tools = t("Công cụ");
  const item = t("Vật đang chọn");
  const pages = t("Trang");
  const view = t("Xem");
  const zoomWords = t("thu phóng");
  const onSelection = (run: (path: NonNullable<typeof selection>) => void) => () => {
    if (selection && selected) run(selection);
  };

  const addBlankSpread = () => {
    if (!book) return;
    if (spreadCount >= MAX_SPREADS) {
      editor.notify(t("Album đã đủ {max} mặt, không thêm được mặt nữa.", { max: MAX_SPREADS }));
      return;
    }
    const spread: Spread = {
      id: newId(),
      panes: [blankPane("left", newId), blankPane("right", newId)],
    };
    editor.commit((album) => addSpread(album, spread, spreadIndex));
    editor.setSpreadIndex(spreadIndex + 1);
  };

  return [
    {
      id: "tool-select",
      group: tools,
      name: t("Công cụ chọn"),
      keywords: t("chọn và kéo"),
      shortcutId: "tool-select",
      disabled: false,
      run: () => editor.setTool("select"),
    },
    {
      id: "tool-text",
      group: tools,
      name: t("Công cụ chữ"),
      keywords: t("gõ chữ, thêm chữ"),
      shortcutId: "tool-text",
      disabled: false,
      run: () => editor.setTool(editor.tool === "text" ? "select" : "text"),
    },
    {
      id: "delete",
      group: item,
      name: t("Xoá vật đang chọn"),
      shortcutId: "delete",
      disabled: nothingSelected,
      run: onSelection((path) => {
        editor.commit((album) => removeElement(album, path));
        editor.setSelection(null);
      }),
    },
    {
      id: "layer-up",
      group: item,
      name: t("Đưa lên lớp trên"),
      shortcutId: "layer-up",
      disabled: nothingSelected,
      run: onSelection((path) => editor.commit((album) => moveLayer(album, path, "up"))),
    },
    {
      id: "layer-down",
      group: item,
      name: t("Đưa xuống lớp dưới"),
      shortcutId: "layer-down",
      disabled: nothingSelected,
      run: onSelection((path) => editor.commit((album) => moveLayer(album, path, "down"))),
    },
    ...(styles
      ? [
          {
            id: "copy-style",
            group: item,
            name: t("Sao chép kiểu"),
            shortcutId: "copy-style",
            disabled: nothingSelected,
            run: onSelection(() => styles.copy()),
          },
          {
            id: "paste-style",
            group: item,
            name: t("Dán kiểu"),
            shortcutId: "paste-style",
            disabled: nothingSelected,
            run: onSelection(() => styles.paste()),
          },
        ]
      : []),
    {
      id: "deselect",
      group: item,
      name: t("Bỏ chọn"),
      shortcutId: "deselect",
      disabled: nothingSelected,
      run: () => editor.setSelection(null),
    },
    {
      id: "layout-next",
      group: pages,
      name: t("Chuyển bố cục kế tiếp"),
      keywords: t("đổi bố cục, mẫu khác"),
      shortcutId: "layout-next",
      disabled: !editor.canCycle,
      run: () => editor.cycleLayout(1),
    },
    {
      id: "layout-prev",
      group: pages,
      name: t("Chuyển bố cục trước đó"),
      shortcutId: "layout-prev",
      disabled: !editor.canCycle,
      run: () => editor.cycleLayout(-1),
    },
    {
      id: "spread-prev",
      group: pages,
      name: t("Mặt trước"),
      keywords: t("trang trước, lật lui"),
      disabled: coverOn || spreadIndex <= 0,
      run: () => editor.setSpreadIndex(spreadIndex - 1),
    },
    {
      id: "spread-next",
      group: pages,
      name: t("Mặt sau"),
      keywords: t("trang sau, lật tới"),
      // From the cover the next spread is the first.
      disabled: !coverOn && spreadIndex >= spreadCount - 1,
      run: () => editor.setSpreadIndex(coverOn ? 0 : spreadIndex + 1),
    },
    {
      id: "spread-add",
      group: pages,
      name: t("Thêm mặt trống"),
      keywords: t("thêm trang"),
      disabled: coverOn,
      run: addBlankSpread,
    },
    ...(editor.requestRemoval
      ? [
          {
            id: "spread-remove",
            group: pages,
            name: t("Xoá mặt này"),
            keywords: t("xoá trang"),
            disabled: coverOn || spreadCount <= 1,
            run: () => {
              const id = book?.spreads[spreadIndex]?.id;
              if (id) editor.requestRemoval?.("remove", id);
            },
          },
        ]
      : []),
    ...(cover
      ? [
          {
            id: "cover",
            group: pages,
            name: coverOn ? t("Về các trang ruột") : t("Sửa bìa album"),
            keywords: t("bìa trước, gáy, bìa sau"),
            disabled: false,
            run: coverOn ? cover.closeCover : cover.openCover,
          },
        ]
      : []),
    ...(setView
      ? [
          {
            id: "overview",
            group: view,
            name: t("Xem cả cuốn"),
            keywords: t("đổi thứ tự mặt"),
            disabled: false,
            run: () => setView({ kind: "overview" }),
          },
          {
            id: "flip",
            group: view,
            name: t("Xem như sách"),
            keywords: t("lật từng trang"),
            disabled: false,
            run: () => setView({ kind: "flip", from: spreadIndex }),
          },
        ]
      : []),
    {
      id: "zoom-in",
      group: view,
      name: t("Phóng to"),
      keywords: zoomWords,
      disabled: zoom >= ZOOMS.at(-1)!,
      run: () => editor.setZoom(zoomStep(zoom, 1)),
    },
    {
      id: "zoom-out",
      group: view,
      name: t("Thu nhỏ"),
      keywords: zoomWords,
      disabled: zoom <= ZOOMS[0]!,
      run: () => editor.setZoom(zoomStep(zoom, -1)),
    },
    {
      id: "zoom-fit",
      group: view,
      name: t("Vừa khung"),
      keywords: `${zoomWords} 100%`,
      disabled: false,
      run: () => editor.setZoom(1),
    },
    {
      id: "snap",
      group: view,
      name: editor.snap ? t("Tắt bắt dính khi kéo") : t("Bật bắt dính khi kéo"),
      keywords: t("đường gióng, thẳng hàng"),
      disabled: false,
      run: () => editor.setSnap(!editor.snap),
    },
    ...ELEMENT_TABS.flatMap(({ id, label }): EditorCommand[] => {
      const { openTab } = editor;
      if (!openTab) return [];
      const name = t(label);
      return [
        {
          id: `panel-${id}`,
          group: t("Mục bên trái"),
          name,
          keywords: t("mở mục"),
          disabled: false,
          run: () => openTab(id),
        },
      ];
    }),
    {
      id: "binding-flat",
      group: "Album",
      name: t("In liền trang (album mở phẳng)"),
      keywords: t("kiểu in"),
      disabled: book?.spec.binding === "flat",
      run: () => editor.commit((album) => withBinding(album, "flat")),
    },
    {
      id: "binding-sheet",
      group: "Album",
      name: t("In tờ rời"),
      keywords: t("kiểu in"),
      disabled: book?.spec.binding === "sheet",
      run: () => editor.commit((album) => withBinding(album, "sheet")),
    },
    {
      id: "history",
      group: "Album",
      name: t("Lịch sử bản đã lưu"),
      keywords: t("quay về bản cũ, khôi phục"),
      disabled: !book,
      run: () => editor.setPanel("history"),
    },
    {
      id: "review",
      group: "Album",
      name: t("Góp ý của khách"),
      keywords: t("duyệt album, khách duyệt"),
      disabled: !book,
      run: () => editor.setPanel("review"),
    },
    {
      id: "auto-layout",
      group: "Album",
      name: t("Thêm ảnh và tự dàn trang"),
      keywords: t("nhập ảnh"),
      disabled: false,
      run: () => {
        if (book) go(`/album/${book.id}/anh`);
      },
    },
    {
      id: "export",
      group: "Album",
      name: t("Xuất file"),
      keywords: t("in, PDF, JPG"),
      disabled: false,
      run: () => {
        if (book) go(`/album/${book.id}/xuat`);
      },
    },
  ];
}

/**
 * The spread the "mat" address parameter asks for: a 1-based number, rounded down; missing, not a number or
 * below 1 asks for none (null). Past the end it is the last spread.
 */
export function spreadFromParam(value: string | null, spreadCount: number): number | null {
  const n = Math.floor(Number(value ?? ""));
  if (!Number.isFinite(n) || n < 1 || spreadCount < 1) return null;
  return Math.min(n, spreadCount) - 1;
}
