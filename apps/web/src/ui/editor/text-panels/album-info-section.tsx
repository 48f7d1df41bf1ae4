import {
  addElement,
  ALBUM_VARS,
  MAX_VAR_LENGTH,
  newText,
  placeInFreeSpace,
  setAlbumVar,
  varSource,
  varUsage,
  type TextElement,
  type TextInit,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { FONTS } from "@quilmora/library";
import { useId, useMemo, useRef } from "react";
import { useServices } from "../../app-context";
import { Plus } from "../../kit/icons";
import type { EditorApi } from "../editor-types";
import { tokenOf, tokenOfKey, varLabel } from "./album-vars";
import { DropMenu } from "./drop-menu";

interface InfoField {
  readonly key: string;
  readonly label: string;
  readonly placeholder: string;
}

const FIELDS: readonly InfoField[] = [
  { key: "brideName", label: "Tên cô dâu", placeholder: "Ví dụ: Thu An" },
  { key: "groomName", label: "Tên chú rể", placeholder: "Ví dụ: Minh Khoa" },
  { key: "weddingDate", label: "Ngày cưới", placeholder: "Ví dụ: 12.11.2026" },
  { key: "albumTitle", label: "Tên album (in trên bìa, gáy)", placeholder: "Ví dụ: Ngày chung đôi" },
  { key: "coverQuote", label: "Lời nhắn (bìa sau)", placeholder: "Ví dụ: Nơi nào có em, nơi đó là nhà." },
];

const INK = "#3A3632";
const SCRIPT_KEYS: ReadonlySet<string> = new Set(["brideName", "groomName"]);

/** The look of a text added for a variable: names in the script style, the rest small capitals. */
export function infoTextStyle(script: boolean, full: boolean): Omit<TextInit, "text"> {
  const k = full ? 0.5 : 1;
  return script
    ? { font: FONTS.vibes, size: 7 * k, color: INK, w: 76 * k, lineHeight: 1.2 }
    : { font: FONTS.text, size: 2.6 * k, color: INK, w: 60 * k, caps: true, letterSpacing: 0.2 };
}

export type AlbumInfoEditor = Pick<
  EditorApi,
  "album" | "spread" | "activePane" | "aspectOf" | "begin" | "live" | "discard" | "commit" | "setSelection"
>;

function InfoInput({
  field,
  value,
  uses,
  editor,
}: {
  field: InfoField;
  value: string;
  uses: number;
  editor: AlbumInfoEditor;
}) {
  const id = useId();
  // The value before this field's edit began; null while no edit is open.
  const before = useRef<string | null>(null);
  return (
    <div className="insp-row insp-text">
      <label htmlFor={id}>
        {t(field.label)}{" "}
        <span className="insp-uses">{uses > 0 ? t("dùng ở {n} chỗ", { n: uses }) : t("chưa dùng")}</span>
      </label>
      <input
        id={id}
        type="text"
        value={value}
        maxLength={MAX_VAR_LENGTH}
        placeholder={t(field.placeholder)}
        onChange={(event) => {
          if (before.current === null) {
            before.current = value;
            editor.begin();
          }
          const next = event.target.value;
          editor.live((album) => setAlbumVar(album, field.key, next));
        }}
        onBlur={(event) => {
          if (before.current === null) return;
          const unchanged = event.target.value.slice(0, MAX_VAR_LENGTH) === before.current;
          before.current = null;
          if (unchanged) editor.discard();
        }}
      />
    </div>
  );
}

/** The couple's names, date, title and message that every text using a variable shows. */
export function AlbumInfoSection({ editor }: { readonly editor: AlbumInfoEditor }) {
  const services = useServices();
  const { album, spread, activePane } = editor;
  const usage = useMemo(() => (album ? varUsage(album) : new Map<string, number>()), [album]);
  if (!album) return null;
  const vars = album.vars ?? {};
  const filled = FIELDS.filter((field) => (vars[field.key] ?? "").trim() !== "").length;
  const usesOf = (key: string) => [...usage].reduce((sum, [used, n]) => (varSource(used) === key ? sum + n : sum), 0);

  const addText = (text: string, script: boolean) => {
    if (!spread || !activePane) return;
    // Tokens are one line: the block is sized as one and then given the token.
    const made = newText(
      services.id(),
      { ...infoTextStyle(script, activePane.side === "full"), text: "" },
      editor.aspectOf(activePane),
    );
    const filled: TextElement = { ...made, text };
    const [placed] = placeInFreeSpace(activePane, [filled]);
    if (!placed) return;
    editor.commit((current) => addElement(current, spread.id, activePane.id, placed));
    editor.setSelection({ spreadId: spread.id, paneId: activePane.id, elementId: placed.id });
  };

  return (
    <details className="insp-section insp-fold">
      <summary>
        {t("Thông tin album")}{" "}
        <span className="insp-uses">
          {filled > 0 ? t("đã điền {n}/{total}", { n: filled, total: FIELDS.length }) : t("chưa điền")}
        </span>
      </summary>
      <p className="insp-hint">
        {t(
          "Điền một lần, chữ có {token} trên mọi trang và bìa tự đổi theo. Chưa điền thì trang hiện tên mẫu An & Bình.",
          { token: tokenOfKey("brideName") },
        )}
      </p>
      {FIELDS.map((field) => (
        <InfoInput
          key={field.key}
          field={field}
          value={vars[field.key] ?? ""}
          uses={usesOf(field.key)}
          editor={editor}
        />
      ))}
      <DropMenu
        icon={Plus}
        label={t("Thêm lên trang")}
        items={() => [
          {
            label: t("Tên cô dâu & chú rể"),
            onSelect: () => addText(`${tokenOfKey("brideName")} & ${tokenOfKey("groomName")}`, true),
          },
          ...ALBUM_VARS.filter((variable) => !variable.from).map((variable) => ({
            label: varLabel(variable.key),
            shortcut: tokenOf(variable),
            onSelect: () => addText(tokenOf(variable), SCRIPT_KEYS.has(variable.key)),
          })),
        ]}
      />
    </details>
  );
}
