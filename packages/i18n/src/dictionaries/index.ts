import type { Dictionary } from "./dictionary";
import crashSafety from "./crash-safety";
import appUpdate from "./app-update";
import bugReport from "./bug-report";
import notices from "./notices";
import communityUi from "./community-ui";
import settings from "./settings";
import desktop from "./desktop";
import textPhoto from "./text-photo";
import psdImport from "./psd-import";
import psdBatch from "./psd-batch";
import psdFontChoice from "./psd-font-choice";
import fontsPicker from "./fonts-picker";
import localFonts from "./local-fonts";
import invitePromo from "./invite-promo";
import yearbook from "./yearbook";
import flipVideo from "./flip-video";
import promo from "./promo";
import metrics from "./metrics";
import autoBackup from "./auto-backup";
import menubar from "./menubar";
import photoAdjust from "./photo-adjust";
import photoRotate from "./photo-rotate";
import photoFiles from "./photo-files";
import photoBar from "./photo-bar";
import shortcuts from "./shortcuts";
import printPresetQr from "./print-preset-qr";
import coverMaterial from "./cover-material";
import photoTones from "./photo-tones";
import varsheenProof from "./varsheen-proof";
import varsheenSync from "./varsheen-sync";
import varsheen from "./varsheen";
import emailPrefs from "./email-prefs";
import devPages from "./dev-pages";
import personalElements from "./personal-elements";
import dataSafety from "./data-safety";
import common from "./common";
import library from "./library";
import pages from "./pages";
import editor from "./editor";
import workflow from "./workflow";
import textTool from "./text-tool";
import publicLinks from "./public-links";
import printers from "./printers";
import community from "./community";
import communityShare from "./community-share";
import photoBrowse from "./photo-browse";
import reliability from "./reliability";
import colorImport from "./color-import";
import storageExport from "./storage-export";
import branding from "./branding";
import editorTools from "./editor-tools";
import cover from "./cover";
import smartLayout from "./smart-layout";
import coverTemplates from "./cover-templates";
import commandSearch from "./command-search";
import printCheck from "./print-check";
import adminReview from "./admin-review";
import adminConsole from "./admin-console";

/** The English dictionaries in merge order: for a text held by two modules, the later one wins. */
export const DICTIONARY_MODULES: readonly (readonly [name: string, dictionary: Dictionary])[] = [
  ["crash-safety", crashSafety],
  ["app-update", appUpdate],
  ["bug-report", bugReport],
  ["notices", notices],
  ["community-ui", communityUi],
  ["settings", settings],
  ["desktop", desktop],
  ["text-photo", textPhoto],
  ["psd-import", psdImport],
  ["psd-batch", psdBatch],
  ["psd-font-choice", psdFontChoice],
  ["fonts-picker", fontsPicker],
  ["local-fonts", localFonts],
  ["invite-promo", invitePromo],
  ["yearbook", yearbook],
  ["flip-video", flipVideo],
  ["promo", promo],
  ["metrics", metrics],
  ["auto-backup", autoBackup],
  ["menubar", menubar],
  ["photo-adjust", photoAdjust],
  ["photo-rotate", photoRotate],
  ["photo-files", photoFiles],
  ["photo-bar", photoBar],
  ["shortcuts", shortcuts],
  ["print-preset-qr", printPresetQr],
  ["cover-material", coverMaterial],
  ["photo-tones", photoTones],
  ["varsheen-proof", varsheenProof],
  ["varsheen-sync", varsheenSync],
  ["varsheen", varsheen],
  ["email-prefs", emailPrefs],
  ["dev-pages", devPages],
  ["personal-elements", personalElements],
  ["data-safety", dataSafety],
  ["common", common],
  ["library", library],
  ["pages", pages],
  ["editor", editor],
  ["workflow", workflow],
  ["text-tool", textTool],
  ["public-links", publicLinks],
  ["printers", printers],
  ["community", community],
  ["community-share", communityShare],
  ["photo-browse", photoBrowse],
  ["reliability", reliability],
  ["color-import", colorImport],
  ["storage-export", storageExport],
  ["branding", branding],
  ["editor-tools", editorTools],
  ["cover", cover],
  ["smart-layout", smartLayout],
  ["cover-templates", coverTemplates],
  ["command-search", commandSearch],
  ["admin-review", adminReview],
  ["admin-console", adminConsole],
  ["print-check", printCheck],
];

/** Vietnamese text → English text, merged once when the package loads. */
export const EN: Dictionary = Object.freeze(
  Object.assign({}, ...DICTIONARY_MODULES.map(([, dictionary]) => dictionary)),
);
