import type { Album, Pane, PatternTint, Spread } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { PATTERN_TINTS, patternColorsOf } from "@quilmora/library";
import { useId } from "react";
import type { EditorApi } from "../editor-types";
import { Section } from "./property-controls";

const sameTint = (a: PatternTint | null | undefined, b: PatternTint | null | undefined) =>
  (a ?? null) === (b ?? null) || (!!a && !!b && a.ground === b.ground && a.ink === b.ink);

/** The pane with this texture in the given tint (or its own colours); the same pane when nothing changes. */
export function retint(pane: Pane, assetId: string, tint: PatternTint | null): Pane {
  const background = pane.background;
  if (background.type !== "texture" || background.assetId !== assetId || sameTint(background.tint, tint)) return pane;
  return { ...pane, background: tint ? { type: "texture", assetId, tint } : { type: "texture", assetId } };
}

/** Every pane of one spread, or of the whole album's pages, that uses this texture. */
export function tintPanes(album: Album, spreadId: string | null, assetId: string, tint: PatternTint | null): Album {
  let changed = false;
  const spreads = album.spreads.map((spread): Spread => {
    if (spreadId !== null && spread.id !== spreadId) return spread;
    const panes = spread.panes.map((pane) => retint(pane, assetId, tint));
    if (panes.every((pane, index) => pane === spread.panes[index])) return spread;
    changed = true;
    return { ...spread, panes };
  });
  return changed ? { ...album, spreads } : album;
}

const usesTexture = (pane: Pane, assetId: string) =>
  pane.background.type === "texture" && pane.background.assetId === assetId;

function ColorInput({ label, value, onPick }: { label: string; value: string; onPick: (color: string) => void }) {
  const id = useId();
  return (
    <div className="insp-row">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        type="color"
        value={value.toLowerCase()}
        onChange={(event) => onPick(event.target.value.toUpperCase())}
      />
    </div>
  );
}

/** Recolouring a library pattern on the page: presets, free colours, and the same colours across the album. */
export function PatternTintSection({ editor, pane }: { readonly editor: EditorApi; readonly pane: Pane }) {
  const { album, spread } = editor;
  const background = pane.background;
  if (!album || !spread || background.type !== "texture") return null;
  const own = patternColorsOf(background.assetId);
  if (!own) return null;
  const assetId = background.assetId;
  const tint = background.tint ?? null;
  const twoColour = own.ink !== undefined;
  const apply = (next: PatternTint | null) => editor.commit((current) => tintPanes(current, spread.id, assetId, next));
  const ground = tint?.ground ?? own.ground;
  const ink = tint?.ink ?? own.ink ?? own.ground;
  const here = spread.panes.filter((candidate) => usesTexture(candidate, assetId)).length;
  const everywhere = album.spreads.reduce(
    (sum, each) => sum + each.panes.filter((candidate) => usesTexture(candidate, assetId)).length,
    0,
  );
  return (
    <Section title={t("Màu hoạ tiết")}>
      <div className="insp-row insp-colors" role="group" aria-label={t("Cặp màu đặt sẵn")}>
        <button type="button" className="btn" aria-pressed={tint === null} onClick={() => apply(null)}>
          {t("Màu gốc")}
        </button>
        {PATTERN_TINTS.map((preset) => {
          const next = { ground: preset.ground, ink: twoColour ? preset.ink : preset.ground };
          return (
            <button
              key={preset.name}
              type="button"
              className="insp-swatch"
              style={{ background: `linear-gradient(135deg, ${preset.ground} 50%, ${preset.ink} 50%)` }}
              aria-label={t(preset.name)}
              data-tip={t(preset.name)}
              aria-pressed={!!tint && tint.ground === preset.ground && tint.ink === preset.ink}
              onClick={() => apply(next)}
            />
          );
        })}
      </div>
      <ColorInput
        label={t("Màu nền")}
        value={ground}
        onPick={(color) => apply({ ground: color, ink: twoColour ? ink : color })}
      />
      {twoColour ? (
        <ColorInput label={t("Màu hoạ tiết")} value={ink} onPick={(color) => apply({ ground, ink: color })} />
      ) : null}
      {everywhere > here ? (
        <button
          type="button"
          className="btn insp-wide"
          onClick={() => editor.commit((current) => tintPanes(current, null, assetId, tint))}
        >
          {t("Dùng màu này cho cả cuốn ({n} trang)", { n: everywhere })}
        </button>
      ) : null}
    </Section>
  );
}
