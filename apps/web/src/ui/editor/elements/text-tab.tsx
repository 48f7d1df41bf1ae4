import {
  newDesign,
  newText,
  newTextGroup,
  newTypo,
  placeInFreeSpace,
  TYPO_ORIGINAL_COLOR,
  type TextInit,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import {
  FONT_PAIRS,
  MONOGRAMS,
  TEXT_PRESETS,
  typoGroupsForInterface,
  typosForInterface,
  type FontPair,
  type TextPreset,
  type TypoAsset,
} from "@quilmora/library";
import { useEffect, useMemo, type CSSProperties } from "react";
import { useServices, useSession } from "../../app-context";
import { TextIcon } from "../../kit/icons";
import { addToActivePane } from "./add-element";
import type { BrowserTabProps } from "./browser-props";
import { DesignPreview } from "./design-preview";
import { TYPO_PAGE } from "./use-elements-browse";

const ART_INK = "#1D1D1F";
/** The families the pairs and styles show themselves in. */
const SAMPLE_FONTS: readonly string[] = [
  ...new Set([
    ...FONT_PAIRS.flatMap((pair) => pair.lines.map((line) => line.font)),
    ...TEXT_PRESETS.map((p) => p.font),
  ]),
];
const MONOGRAM_CELL = 112;

function lineStyle(line: TextInit): CSSProperties {
  return {
    fontFamily: `"${line.font}", serif`,
    fontWeight: line.weight ?? 400,
    fontStyle: line.italic ? "italic" : "normal",
    letterSpacing: line.letterSpacing ? `${line.letterSpacing}em` : undefined,
    textTransform: line.caps ? "uppercase" : undefined,
  };
}

/** The first line of a preset at min(1.5, size × 0.1 + 0.8) rem. */
function presetStyle(preset: TextPreset): CSSProperties {
  return {
    ...lineStyle({ ...preset, caps: false }),
    fontSize: `${Math.min(1.5, preset.size * 0.1 + 0.8)}rem`,
  };
}

/** The text tool, font pairs, monograms, text art and single-line styles. */
export function TextTab({ view, browse, change }: BrowserTabProps) {
  const { id: newId, ensureFonts } = useServices();
  const { lang } = useSession();
  const { editor, tool } = view;

  useEffect(() => {
    // The samples show in their fonts once loaded; until then the fallback is fine.
    ensureFonts(SAMPLE_FONTS).catch(() => undefined);
  }, [ensureFonts]);

  const groups = useMemo(() => typoGroupsForInterface(lang), [lang]);
  const group = groups.some((g) => g.id === browse.typoGroup) ? browse.typoGroup : (groups[0]?.id ?? "");
  const art = useMemo(() => typosForInterface(lang).filter((entry) => entry.group === group), [lang, group]);
  const shown = art.slice(0, browse.typoShown);
  const rest = art.length - shown.length;

  const addPair = (pair: FontPair) => {
    const lines = pair.lines.map((line) => ({ ...line, text: t(line.text) }));
    const added = addToActivePane(editor.current, (pane, aspect) =>
      placeInFreeSpace(pane, newTextGroup(newId, lines, aspect)),
    );
    if (added) editor.current.setTool("select");
  };
  const addPreset = (preset: TextPreset) => {
    const { name: _name, ...init } = preset;
    addToActivePane(editor.current, (pane, aspect) =>
      placeInFreeSpace(pane, [newText(newId(), { ...init, text: t(preset.text) }, aspect)]),
    );
  };
  const addArt = (entry: TypoAsset) =>
    addToActivePane(editor.current, (_pane, aspect) => [
      newTypo(newId(), entry.id, entry.ratio, aspect, entry.tint ? ART_INK : TYPO_ORIGINAL_COLOR),
    ]);

  return (
    <div className="browser-sections">
      <button
        type="button"
        className={tool === "text" ? "text-tool-card on" : "text-tool-card"}
        aria-pressed={tool === "text"}
        onClick={() => editor.current.setTool(editor.current.tool === "text" ? "select" : "text")}
      >
        <TextIcon aria-hidden="true" size={20} />
        <span>
          <strong>{tool === "text" ? t("Đang dùng công cụ chữ") : t("Công cụ chữ")}</strong>
          <small>
            {tool === "text"
              ? t("Bấm vào trang để gõ. Esc để thôi.")
              : t("Bấm vào đây rồi bấm vào trang để gõ (phím T)")}
          </small>
        </span>
      </button>

      <h3>{t("Cặp chữ phối sẵn")}</h3>
      <div className="browser-list">
        {FONT_PAIRS.map((pair) => (
          <button
            key={pair.id}
            type="button"
            className="font-pair"
            title={t(pair.why)}
            aria-label={t("Thêm cặp chữ {name}", { name: t(pair.name) })}
            onClick={() => addPair(pair)}
          >
            {pair.lines.map((line, index) => (
              <span key={index} className="font-pair-line" style={lineStyle(line)}>
                {t(line.text)}
              </span>
            ))}
            <small>
              {t(pair.name)} · {pair.lines.map((line) => line.font).join(" + ")}
            </small>
          </button>
        ))}
      </div>

      <h3>{t("Monogram sửa được chữ")}</h3>
      <div className="browser-grid cols-2">
        {MONOGRAMS.map((def) => (
          <button
            key={def.id}
            type="button"
            className="browser-cell"
            aria-label={t("Thêm monogram {name}", { name: t(def.name) })}
            title={t(def.name)}
            onClick={() =>
              addToActivePane(editor.current, (_pane, aspect) => [newDesign(newId(), def.id, def.ratio, aspect)])
            }
          >
            <DesignPreview def={def} width={MONOGRAM_CELL} />
          </button>
        ))}
      </div>

      <h3>{t("Typo có sẵn")}</h3>
      <select
        aria-label={t("Nhóm mẫu chữ")}
        value={group}
        onChange={(event) => change({ typoGroup: event.target.value, typoShown: TYPO_PAGE })}
      >
        {groups.map((g) => (
          <option key={g.id} value={g.id}>
            {`${t(g.label)} (${g.count})`}
          </option>
        ))}
      </select>
      <div className="browser-grid cols-2">
        {shown.map((entry) => (
          <button
            key={entry.id}
            type="button"
            className="browser-cell art"
            aria-label={t("Thêm mẫu chữ {name}", { name: entry.name })}
            title={entry.name}
            onClick={() => addArt(entry)}
          >
            <img src={entry.url} alt="" loading="lazy" draggable={false} />
          </button>
        ))}
      </div>
      {rest > 0 && (
        <button
          type="button"
          className="browser-more"
          onClick={() => change({ typoShown: browse.typoShown + TYPO_PAGE })}
        >
          {t("Xem thêm ({n} mẫu)", { n: rest })}
        </button>
      )}

      <h3>{t("Kiểu chữ một dòng")}</h3>
      <div className="browser-list">
        {TEXT_PRESETS.map((preset) => (
          <button
            key={preset.name}
            type="button"
            className="text-preset"
            aria-label={t("Thêm chữ kiểu {name}", { name: t(preset.name) })}
            onClick={() => addPreset(preset)}
          >
            <span style={presetStyle(preset)}>{t(preset.text).split("\n")[0]}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
