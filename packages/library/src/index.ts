export * from "./fonts/font-faces";
export * from "./fonts/font-address";
export * from "./fonts/fonts-of";
export * from "./fonts/font-pairs";
export * from "./fonts/sample-texts";
export * from "./ornaments/ornaments";
export * from "./monograms/monograms";
export * from "./backgrounds/backgrounds";
export * from "./backgrounds/pattern-tint";
export * from "./layouts/grid-helpers";
export * from "./layouts/text-lang";
export * from "./layouts/english-twins";
export * from "./layouts/asset-urls";
export * from "./layouts/basic-set";
export * from "./layouts/white-border-set";
export * from "./layouts/photos-only-set";
export * from "./layouts/linked-spread-set";
export * from "./layouts/breathing-set";
export * from "./layouts/creative-set";
export * from "./layouts/editorial-set";
export * from "./layouts/ceremony-set";
export * from "./layouts/modern-set";
export * from "./layouts/design-layouts";
export * from "./layouts/layout-library";
export * from "./layouts/styles";
export * from "./typos/typos";
export * from "./typos/typo-groups";
export * from "./typos/edit-fonts";
export * from "./typos/typo-lines";
export {
  BACK_KINDS,
  PALETTES,
  SCRIPTS,
  TYPE_PAIRS,
  type BackKind,
  type Palette,
  type TypePair,
} from "./covers/cover-kit";
export * from "./covers/cover-catalogue";
