import { createAlbum } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { libraryName, t } from "@quilmora/i18n";
import {
  COVER_TEMPLATES,
  LAYOUTS,
  LINE_ORNAMENT_GROUPS,
  LINE_ORNAMENTS,
  TYPO_GROUPS,
  TYPOS,
  type TypoAsset,
  type TypoGroup,
} from "@quilmora/library";
import { CoverThumb } from "../editor/cover/cover-templates";
import { LayoutPreview } from "../editor/elements/layout-preview";
import { DevFrame } from "./dev-frame";

let sampleIds = 0;
/** The album the galleries draw on: 25 × 25 cm pages, flat binding, no photos. */
const SAMPLE: Album = createAlbum(
  { ownerId: "dev", name: "Lan & Minh", widthCm: 25, heightCm: 25, binding: "flat", bleedMm: 3 },
  { id: () => `dev${(sampleIds += 1)}`, clock: { now: () => 0 } },
);

/** Items in the order given, gathered under their group's key in the order groups first appear. */
function groupBy<T>(items: readonly T[], key: (item: T) => string): [string, T[]][] {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const found = groups.get(key(item));
    if (found) found.push(item);
    else groups.set(key(item), [item]);
  }
  return [...groups];
}

function Caption({ id, name }: { id: string; name: string }) {
  return (
    <p className="dev-caption">
      <code>{id}</code> {libraryName(name)}
    </p>
  );
}

export function DevLayoutsPage() {
  return (
    <DevFrame title={t("Mẫu trang")} lead={t("Các mẫu trang của thư viện trên trang 25 × 25 cm, ô ảnh để trống.")}>
      {groupBy(LAYOUTS, (layout) => layout.category).map(([category, layouts]) => (
        <section key={category}>
          <h2>
            {libraryName(category)} <span className="muted">({layouts.length})</span>
          </h2>
          <ul className="dev-grid">
            {layouts.map((layout) => (
              <li key={layout.id} data-id={layout.id}>
                <LayoutPreview layout={layout} spec={SAMPLE.spec} photos={[]} vars={undefined} pageWidth={110} />
                <Caption id={layout.id} name={layout.name} />
              </li>
            ))}
          </ul>
        </section>
      ))}
    </DevFrame>
  );
}

export function DevCoversPage() {
  return (
    <DevFrame title={t("Mẫu bìa")} lead={t("Các mẫu bìa của thư viện trên bìa của một album 25 × 25 cm.")}>
      {groupBy(COVER_TEMPLATES, (template) => template.family).map(([family, templates]) => (
        <section key={family}>
          <h2>
            {libraryName(family)} <span className="muted">({templates.length})</span>
          </h2>
          <ul className="dev-grid dev-grid-wide">
            {templates.map((template) => (
              <li key={template.id} data-id={template.id}>
                <CoverThumb base={SAMPLE} template={template} width={260} />
                <Caption id={template.id} name={template.name} />
              </li>
            ))}
          </ul>
        </section>
      ))}
    </DevFrame>
  );
}

function TypoSection({ group, pieces }: { group: TypoGroup; pieces: readonly TypoAsset[] }) {
  return (
    <section>
      <h2>
        {libraryName(group.label)} <span className="muted">({pieces.length})</span>
      </h2>
      <ul className="dev-grid">
        {pieces.map((piece) => (
          <li key={piece.id} data-id={piece.id}>
            <img className="dev-typo" src={piece.url} alt="" loading="lazy" />
            <Caption id={piece.id} name={piece.name} />
          </li>
        ))}
      </ul>
    </section>
  );
}

export function DevTyposPage() {
  const sections = [
    ...TYPO_GROUPS.map((group) => ({ group, pieces: TYPOS.filter((piece) => piece.group === group.id) })),
    ...LINE_ORNAMENT_GROUPS.map((group) => ({
      group,
      pieces: LINE_ORNAMENTS.filter((piece) => piece.group === group.id),
    })),
  ];
  return (
    <DevFrame title={t("Chữ nghệ thuật")} lead={t("Chữ nghệ thuật và hoạ tiết nét mảnh của thư viện, theo nhóm.")}>
      {sections.map(({ group, pieces }) => (
        <TypoSection key={group.id} group={group} pieces={pieces} />
      ))}
    </DevFrame>
  );
}
