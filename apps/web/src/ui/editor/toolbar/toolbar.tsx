import type { AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { Fragment, useEffect, useId, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { useServices } from "../../app-context";
import { IconButton, IconLink } from "../../kit/icon-button";
import * as Icons from "../../kit/icons";
import { kbd } from "../../shortcuts";
import type { SaveState } from "@quilmora/application";
import type { EditorActions } from "../commands/editor-actions";
import { editorCommands, type EditorCommand } from "../commands/editor-commands";
import { CoverButton } from "../cover/cover-button";
import { HistoryButton } from "../dialogs/history-dialog";
import { ReviewButton } from "../dialogs/review-dialog";
import { ALBUM_NAME_MAX, nameToSave } from "./album-name";

/** The save state's long text (the title) and short text (beside the page size). */
export function saveTexts(state: SaveState, error: AppError | null): { long: string; short: string } {
  switch (state) {
    case "saved":
      return { long: t("Đã lưu trên máy"), short: t("Đã lưu") };
    case "saving":
      return { long: t("Đang lưu…"), short: t("Đang lưu…") };
    case "error":
      return error
        ? { long: `${error.code}: ${error.info.title}`, short: t("Chưa lưu được · {code}", { code: error.code }) }
        : { long: t("Chưa lưu được! Kiểm tra dung lượng trình duyệt."), short: t("Chưa lưu được") };
    default: {
      const never: never = state;
      return never;
    }
  }
}

const SAVE_ICONS: Readonly<Record<SaveState, Icons.IconType>> = {
  saved: Icons.Ok,
  saving: Icons.Busy,
  error: Icons.ErrorIcon,
};

function AlbumTitle({ editor }: { editor: EditorActions }) {
  const [typing, setTyping] = useState<string | null>(null);
  // The button and the field take each other's place under one id, so a dialog opened from the field gives the
  // focus back to the button.
  const nameId = useId();
  const book = editor.book;
  const save = () => {
    if (typing === null || !book) return;
    const name = nameToSave(typing, book.name);
    setTyping(null);
    // The name already saved is no change, when leaving the page and then the field both save it.
    if (name !== null) editor.commit((album) => (album.name === name ? album : { ...album, name }));
  };
  // A closing window tells the field nothing, so the name it holds is saved with the album as leaving it would.
  const saveOnLeaving = useRef(save);
  useLayoutEffect(() => {
    saveOnLeaving.current = save;
  });
  const renaming = typing !== null;
  const { addDraft } = editor;
  useEffect(() => (renaming && addDraft ? addDraft(() => saveOnLeaving.current()) : undefined), [renaming, addDraft]);
  if (!book) return null;
  const { long, short } = saveTexts(editor.saveState, editor.saveError);
  const SaveIcon = SAVE_ICONS[editor.saveState];
  const cm = (mm: number) => `${Math.round(mm) / 10}`;
  // Each part of the line stays whole: where the name's column is too narrow for all of them, as beside the tools in
  // one row a little under 1440 px wide, the line breaks between them rather than slide the error's code under a tool.
  const parts = `${cm(book.spec.pageWidthMm)} × ${cm(book.spec.pageHeightMm)} cm · ${short}`.split(" · ");
  return (
    <div className="toolbar-zone toolbar-title">
      <div className="album-name-line">
        {typing === null ? (
          <button
            id={nameId}
            type="button"
            className="album-name"
            title={t("Bấm để đổi tên album")}
            onClick={() => setTyping(book.name)}
          >
            {book.name}
          </button>
        ) : (
          <input
            id={nameId}
            className="album-name-input"
            aria-label={t("Tên album")}
            maxLength={ALBUM_NAME_MAX}
            value={typing}
            autoFocus
            onChange={(event) => setTyping(event.target.value)}
            onBlur={save}
            onKeyDown={(event) => {
              if (event.key === "Enter") save();
              else if (event.key === "Escape") {
                // Only the renaming ends: no dialog or selection goes with it.
                event.stopPropagation();
                setTyping(null);
              }
            }}
          />
        )}
      </div>
      <span className="save-status" title={long} data-state={editor.saveState}>
        <SaveIcon aria-hidden="true" size={14} className="ic" />
        <span>
          {parts.map((part, at) => (
            <Fragment key={at}>
              {at > 0 ? " " : null}
              <span className="save-status-part">{at < parts.length - 1 ? `${part} ·` : part}</span>
            </Fragment>
          ))}
        </span>
      </span>
    </div>
  );
}

/** A button that runs an editor command and takes its enabled state; without the command it is not shown. */
function CommandButton({
  command,
  icon,
  label,
  short,
  pressed,
  children,
}: {
  command: EditorCommand | undefined;
  icon: Icons.IconType;
  label?: string;
  short?: string;
  /** For the buttons that show a state (the tool, the print style). */
  pressed?: boolean;
  children?: ReactNode;
}) {
  if (!command) return null;
  return (
    <IconButton
      icon={icon}
      label={label ?? command.name}
      short={short}
      active={pressed}
      pressed={pressed}
      disabled={command.disabled}
      onClick={command.run}
    >
      {children}
    </IconButton>
  );
}

/** Snapping while dragging, on or off; Ctrl held during a drag flips it for that moment. */
export function SnapToggle({
  on,
  onClick,
  disabled,
}: {
  readonly on: boolean;
  readonly onClick: () => void;
  readonly disabled?: boolean;
}) {
  return (
    <IconButton
      icon={Icons.SnapIcon}
      label={kbd(t("Bắt dính: tự gióng thẳng hàng khi kéo (giữ Ctrl để tạm đảo bật / tắt)"))}
      short={t("Bắt dính")}
      active={on}
      pressed={on}
      disabled={disabled}
      onClick={onClick}
    />
  );
}

/**
 * The editor's toolbar under the menu bar; every button runs the editor command of the same name and takes its
 * enabled state.
 */
export function Toolbar({ editor }: { editor: EditorActions }) {
  const navigate = useNavigate();
  const { id } = useServices();
  const context = { go: (path: string) => void navigate(path), newId: id };
  const commands = new Map(editorCommands(editor, context).map((c) => [c.id, c]));
  const command = (id: string) => commands.get(id);
  const book = editor.book;
  const spreads = book?.spreads.length ?? 0;
  const first = editor.spreadIndex * 2 + 1;
  const binding = book?.spec.binding;
  const snap = command("snap");
  const cover = editor.cover;
  const coverCommand = command("cover");
  const fit = command("zoom-fit");
  const history = command("history");
  const review = command("review");

  return (
    <div role="toolbar" aria-label={t("Thanh công cụ")} className="editor-toolbar">
      <AlbumTitle editor={editor} />
      <div className="toolbar-zone toolbar-centre">
        <div role="group" aria-label={t("Công cụ")} className="toolbar-group">
          <CommandButton
            command={command("tool-select")}
            icon={Icons.SelectTool}
            label={t("Công cụ chọn và kéo (V)")}
            short={t("Chọn")}
            pressed={editor.tool === "select"}
          />
          <CommandButton
            command={command("tool-text")}
            icon={Icons.TextIcon}
            label={t("Công cụ chữ: bấm vào trang để gõ (T)")}
            short={t("Chữ")}
            pressed={editor.tool === "text"}
          />
        </div>
        <IconButton
          icon={Icons.Undo}
          label={kbd(t("Hoàn tác (Ctrl + Z)"))}
          disabled={!editor.canUndo}
          onClick={editor.undo}
        />
        <IconButton
          icon={Icons.Redo}
          label={kbd(t("Làm lại (Ctrl + Y)"))}
          disabled={!editor.canRedo}
          onClick={editor.redo}
        />
        <span className="toolbar-sep" aria-hidden="true" />
        {cover && coverCommand ? (
          <CoverButton on={cover.on} onClick={coverCommand.run} disabled={coverCommand.disabled} />
        ) : null}
        <CommandButton command={command("spread-prev")} icon={Icons.Prev} />
        <span className="page-indicator" aria-live="polite">
          {cover?.on ? (
            t("Bìa")
          ) : (
            <>
              {t("Trang {a}–{b}", { a: first, b: first + 1 })}
              <small>{` / ${spreads * 2}`}</small>
            </>
          )}
        </span>
        <CommandButton command={command("spread-next")} icon={Icons.Next} />
        <CommandButton
          command={command("overview")}
          icon={Icons.OverviewIcon}
          label={t("Xem cả cuốn, đổi thứ tự mặt")}
          short={t("Cả cuốn")}
        />
        <CommandButton
          command={command("flip")}
          icon={Icons.FlipBookIcon}
          label={t("Xem như sách, lật từng trang")}
          short={t("Như sách")}
        />
        <CommandButton
          command={command("spread-add")}
          icon={Icons.AddSpread}
          label={t("Thêm mặt trống phía sau mặt này")}
          short={t("Thêm mặt")}
        />
        <CommandButton
          command={command("spread-remove")}
          icon={Icons.RemoveSpread}
          label={kbd(t("Xoá mặt này (Ctrl + Z để lấy lại)"))}
          short={t("Xoá mặt")}
        />
        <span className="toolbar-sep" aria-hidden="true" />
        <div className="toolbar-group" data-tour="switch-layout">
          <CommandButton
            command={command("layout-prev")}
            icon={Icons.Prev}
            label={t("Bố cục trước (Shift + L)")}
            short={t("Trước")}
          />
          <CommandButton
            command={command("layout-next")}
            icon={Icons.SwitchLayout}
            label={t("Chuyển bố cục, giữ nguyên ảnh (phím L)")}
          >
            {t("Chuyển bố cục")}
          </CommandButton>
        </div>
        <span className="toolbar-sep" aria-hidden="true" />
        <CommandButton command={command("zoom-out")} icon={Icons.ZoomOut} />
        {fit ? (
          <button type="button" className="zoom-value" title={t("Vừa khung")} disabled={fit.disabled} onClick={fit.run}>
            {`${Math.round(editor.zoom * 100)}%`}
          </button>
        ) : null}
        <CommandButton command={command("zoom-in")} icon={Icons.ZoomIn} />
        {snap ? <SnapToggle on={editor.snap} onClick={snap.run} disabled={snap.disabled} /> : null}
      </div>
      <div className="toolbar-zone toolbar-right">
        {history ? <HistoryButton onClick={history.run} disabled={history.disabled} /> : null}
        {review ? <ReviewButton editor={editor} onClick={review.run} disabled={review.disabled} /> : null}
        <div role="group" aria-label={t("Kiểu in")} className="toolbar-group">
          <CommandButton
            command={command("binding-flat")}
            icon={Icons.BindingFlat}
            label={t("In liền trang (album mở phẳng)")}
            short={t("Liền trang")}
            pressed={binding === "flat"}
          />
          <CommandButton
            command={command("binding-sheet")}
            icon={Icons.BindingSheet}
            label={t("In tờ rời")}
            short={t("Tờ rời")}
            pressed={binding === "sheet"}
          />
        </div>
        <span className="toolbar-sep" aria-hidden="true" />
        {book && (
          <IconLink icon={Icons.AutoLayout} label={t("Thêm ảnh và tự dàn trang")} to={`/album/${book.id}/anh`}>
            <span className="toolbar-label">{t("Tự dàn trang")}</span>
          </IconLink>
        )}
        {book && (
          <IconLink icon={Icons.ExportIcon} label={t("Xuất file")} to={`/album/${book.id}/xuat`} primary tour="export">
            {t("Xuất file")}
          </IconLink>
        )}
      </div>
    </div>
  );
}
