import { fontFace, nearestWeight } from "@quilmora/library";
import { t } from "@quilmora/i18n";

/** What a family offers; a font installed on the computer is taken to have 400, 700 and italics. */
export function facesOf(family: string): { readonly weights: readonly number[]; readonly italic: boolean } {
  const face = fontFace(family);
  return face ? { weights: face.weights, italic: face.italic } : { weights: [400, 700], italic: true };
}

export interface FontChoice {
  readonly font: string;
  readonly weight: number;
  readonly italic: boolean;
}

/** A new family keeps the look as far as it has it: the nearest weight, and italic only where the family has it. */
export function chooseFamily(current: FontChoice, family: string): FontChoice {
  const library = fontFace(family) !== undefined;
  const weight = library ? nearestWeight(family, current.weight) : current.weight >= 550 ? 700 : 400;
  return { font: family, weight, italic: current.italic && facesOf(family).italic };
}

export interface FontStyle {
  readonly weight: number;
  readonly italic: boolean;
  readonly label: string;
}

// The library's weight names, each written where it is translated so that the dictionary check can see it.
const WEIGHT_TEXTS: Readonly<Record<number, () => string>> = {
  300: () => t("Nét mảnh"),
  400: () => t("Nét thường"),
  500: () => t("Nét vừa"),
  600: () => t("Nét đậm vừa"),
  700: () => t("Nét đậm"),
};

export function weightName(weight: number): string {
  return WEIGHT_TEXTS[weight]?.() ?? String(weight);
}

export function fontStyles(family: string): FontStyle[] {
  const { weights, italic } = facesOf(family);
  return weights.flatMap((weight) => {
    const name = weightName(weight);
    const upright = { weight, italic: false, label: name };
    return italic ? [upright, { weight, italic: true, label: t("{w} nghiêng", { w: name }) }] : [upright];
  });
}

/** The list's entry for the text's look; the first entry when the text's look is not among them. */
export function currentStyle(styles: readonly FontStyle[], weight: number, italic: boolean): FontStyle | undefined {
  return styles.find((style) => style.weight === weight && style.italic === italic) ?? styles[0];
}
