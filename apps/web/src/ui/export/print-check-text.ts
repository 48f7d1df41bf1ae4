import { ALBUM_VARS, type PrintCheckItem, type PrintCheckPlace } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

/** The two pages of a spread: spread 0 holds pages 1 and 2. */
function pagesOf(index: number): { a: number; b: number } {
  return { a: 2 * index + 1, b: 2 * index + 2 };
}

/** "Cả cuốn" for the whole book, "Bìa" for the cover, else the spread's pages. */
export function placeLabel(place: PrintCheckPlace): string {
  if (place === null) return t("Cả cuốn");
  if (place.kind === "cover") return t("Bìa");
  return t("Trang {a}–{b}", pagesOf(place.index));
}

/** The item's text in the interface language; unfilled variables are named in that language too. */
export function itemText(item: PrintCheckItem): string {
  if (!item.varKeys) return t(item.template, item.params);
  const names = item.varKeys
    .map((key) => {
      // A variable of the user's own has no built-in name: its key is the name the user gave it.
      const name = ALBUM_VARS.find((v) => v.key === key)?.name;
      return name === undefined ? key : t(name);
    })
    .join(", ");
  return t(item.template, { ...item.params, names });
}
