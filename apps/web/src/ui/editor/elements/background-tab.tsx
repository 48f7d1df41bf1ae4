import { applyPhotoTones, paperSuggestions, setBackground, type Background } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { BACKGROUND_THEMES, GRADIENTS, SWATCH_GROUPS, TEXTURES, type GradientPreset } from "@quilmora/library";
import { useEffect, useMemo, useRef, type RefObject } from "react";
import type { EditorApi } from "../editor-types";
import { themeGroups } from "./background-groups";
import type { BrowserTabProps } from "./browser-props";
import { SideChoice } from "./side-choice";
import { ALL } from "./use-elements-browse";

const THEMES = themeGroups(BACKGROUND_THEMES, TEXTURES);

/**
 * Sets the background of the active pane, or of both pages, in one undo step; the selection is cleared so the
 * inspector shows the page and its pattern colours.
 */
export function applyBackground(editor: EditorApi, background: Background, both: boolean): void {
  const { spread, activePane } = editor;
  if (!spread || !activePane) return;
  const panes = both && spread.panes.length === 2 ? spread.panes : [activePane];
  editor.commit((album) => panes.reduce((next, pane) => setBackground(next, spread.id, pane.id, background), album));
  editor.setSelection(null);
}

function gradientCss({ from, to, angle, radial }: GradientPreset): string {
  return radial ? `radial-gradient(circle, ${from}, ${to})` : `linear-gradient(${angle}deg, ${from}, ${to})`;
}

/** A native colour input reports every move of its picker; only the final choice becomes an undo step. */
function OtherColour({ onPick }: { onPick: (color: string) => void }) {
  const ref = useRef<HTMLInputElement>(null);
  const pick = useRef(onPick);
  useEffect(() => {
    pick.current = onPick;
  });
  useEffect(() => {
    const input = ref.current;
    if (!input) return;
    const onChange = () => pick.current(input.value.toUpperCase());
    input.addEventListener("change", onChange);
    return () => input.removeEventListener("change", onChange);
  }, []);
  return (
    <label className="other-colour">
      <input ref={ref} type="color" aria-label={t("Màu nền khác")} defaultValue="#FFFFFF" />
      <span>{t("Màu khác")}</span>
    </label>
  );
}

function Swatch({ color, label, onPick }: { color: string; label: string; onPick: () => void }) {
  return (
    <button
      type="button"
      className="swatch"
      style={{ background: color }}
      aria-label={label}
      title={color}
      onClick={onPick}
    />
  );
}

function Tones({ editor, palette, both }: { editor: RefObject<EditorApi>; palette: string; both: boolean }) {
  const suggestions = useMemo(() => (palette === "" ? [] : paperSuggestions(palette.split(","))), [palette]);
  if (suggestions.length === 0) return null;
  const tone = (whole: boolean) => {
    const current = editor.current;
    const spreadId = current.spread?.id;
    if (!spreadId) return;
    current.commit((album) => applyPhotoTones(album, whole ? undefined : new Set([spreadId])));
    current.setSelection(null);
  };
  return (
    <>
      <h3>{t("Màu theo ảnh trên mặt này")}</h3>
      <div className="swatch-row">
        {suggestions.map((color) => (
          <Swatch
            key={color}
            color={color}
            label={t("Nền màu {c}", { c: color })}
            onPick={() => applyBackground(editor.current, { type: "color", color }, both)}
          />
        ))}
      </div>
      <div className="button-row">
        <button type="button" onClick={() => tone(false)}>
          {t("Nền, chữ theo ảnh (mặt này)")}
        </button>
        <button type="button" onClick={() => tone(true)}>
          {t("Cả cuốn")}
        </button>
      </div>
    </>
  );
}

/** Paper colours, gradients and patterns for the page. */
export function BackgroundTab({ view, browse, change }: BrowserTabProps) {
  const { editor, twoPage, side, palette } = view;
  const both = twoPage && browse.bgBoth;
  const set = (background: Background) => applyBackground(editor.current, background, both);
  const theme = THEMES.some((group) => group.name === browse.bgTheme) ? browse.bgTheme : ALL;
  const shownThemes = theme === ALL ? THEMES : THEMES.filter((group) => group.name === theme);

  return (
    <div className="browser-sections">
      {twoPage && (
        <>
          <SideChoice editor={editor} side={side} />
          <label className="check-row">
            <input
              type="checkbox"
              checked={browse.bgBoth}
              onChange={(event) => change({ bgBoth: event.target.checked })}
            />
            {t("Áp cho cả hai trang")}
          </label>
        </>
      )}

      <Tones editor={editor} palette={palette} both={both} />

      <h3>{t("Màu giấy")}</h3>
      {SWATCH_GROUPS.map((group) => (
        <div key={group.name} className="swatch-row" role="group" aria-label={t(group.name)}>
          {group.colors.map((color) => (
            <Swatch
              key={color}
              color={color}
              label={t("Nền màu {c}", { c: color })}
              onPick={() => set({ type: "color", color })}
            />
          ))}
        </div>
      ))}
      <OtherColour onPick={(color) => set({ type: "color", color })} />

      <h3>{t("Chuyển màu")}</h3>
      <div className="swatch-row">
        {GRADIENTS.map((gradient) => (
          <button
            key={gradient.name}
            type="button"
            className="swatch gradient"
            style={{ background: gradientCss(gradient) }}
            aria-label={t("Nền chuyển màu {name}", { name: t(gradient.name) })}
            title={t(gradient.name)}
            onClick={() =>
              set({
                type: "gradient",
                from: gradient.from,
                to: gradient.to,
                angle: gradient.angle,
                ...(gradient.radial ? { radial: true } : {}),
              })
            }
          />
        ))}
      </div>

      <h3>{t("Hoạ tiết theo chủ đề")}</h3>
      <select aria-label={t("Chủ đề nền")} value={theme} onChange={(event) => change({ bgTheme: event.target.value })}>
        <option value={ALL}>{t("Mọi chủ đề")}</option>
        {THEMES.map((group) => (
          <option key={group.name} value={group.name}>
            {t(group.name)}
          </option>
        ))}
      </select>
      {shownThemes.map((group) => (
        <div key={group.name} className="texture-group">
          <h4>{t(group.name)}</h4>
          <div className="browser-grid cols-3">
            {group.textures.map((texture) => (
              <button
                key={texture.id}
                type="button"
                className="browser-cell texture"
                aria-label={t("Nền {name}", { name: t(texture.name) })}
                title={t(texture.name)}
                onClick={() => set({ type: "texture", assetId: texture.id })}
              >
                <img src={texture.url} alt="" loading="lazy" draggable={false} />
              </button>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}
