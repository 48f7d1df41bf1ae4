// The command search's whole list as the editor builds it (Vietnamese interface): the editor's commands for an
// open album with a selected photo, then every entry of the menu bar the editor shows.
import { buildMenus } from "../../apps/web/src/ui/menu/menu-model";
import { editorMenus } from "../../apps/web/src/ui/editor/menu/editor-menu-bar";
import { editorCommands } from "../../apps/web/src/ui/editor/commands/editor-commands";
import { FakeEditor, onFirstPane } from "../../apps/web/src/ui/editor/commands/fake-editor";
import {
  fromEditorCommands,
  fromMenus,
  type PaletteCommand,
} from "../../apps/web/src/ui/editor/commands/palette-commands";

const idle = () => undefined;

/** The menus the editor's menu bar shows. */
export function barMenus(editor: FakeEditor) {
  return buildMenus({
    user: { email: "lan@studio.test" },
    theme: "dark",
    largeText: false,
    lang: "vi",
    mac: false,
    metricsOn: false,
    path: "/album/a1",
    go: idle,
    openSettings: idle,
    open: idle,
    logout: idle,
    setTheme: idle,
    setLargeText: idle,
    setLang: idle,
    setMetrics: idle,
    extra: editorMenus(editor),
  });
}

export function editorCatalogue(editor: FakeEditor = new FakeEditor()): PaletteCommand[] {
  editor.setSelection(onFirstPane("framed"));
  return [
    ...fromEditorCommands(
      editorCommands(editor, { go: idle, newId: () => "", styles: { copy: idle, paste: idle } }),
      false,
    ),
    ...fromMenus(barMenus(editor)),
  ];
}

export const COMMAND_CATALOGUE: readonly PaletteCommand[] = editorCatalogue();

/** What users type: names with and without diacritics, word starts, initials, keywords, typos and misses. */
export const QUERIES: readonly string[] = [
  "bo cuc",
  "Bố cục",
  "bố",
  "b",
  "chuyen",
  "chuyển bố",
  "xf",
  "x",
  "xuat",
  "Xuất file",
  "phong to",
  "phóng",
  "thu nho",
  "zoom",
  "thu phong",
  "vua khung",
  "100",
  "mat sau",
  "mặt trước",
  "them mat",
  "xoa",
  "xoá mặt",
  "lop tren",
  "đưa lên",
  "sao chep",
  "dan kieu",
  "bo chon",
  "cong cu chu",
  "chu",
  "go chu",
  "bat dinh",
  "duong giong",
  "bia",
  "sửa bìa",
  "ca cuon",
  "nhu sach",
  "lat trang",
  "in lien",
  "to roi",
  "kieu in",
  "lich su",
  "khoi phuc",
  "gop y",
  "tu dan",
  "nhap anh",
  "pdf",
  "hoan tac",
  "lam lai",
  "phim tat",
  "qwerty",
];
