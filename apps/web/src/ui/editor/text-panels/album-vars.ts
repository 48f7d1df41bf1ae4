import { ALBUM_VARS, varToken, type AlbumVar } from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";

/** What menus call each variable. */
export const VAR_LABELS: Readonly<Record<string, string>> = {
  brideName: "Tên cô dâu",
  groomName: "Tên chú rể",
  weddingDate: "Ngày cưới",
  albumTitle: "Tên album",
  coverQuote: "Lời nhắn",
  brideInitial: "Chữ cái đầu tên cô dâu",
  groomInitial: "Chữ cái đầu tên chú rể",
  weddingDay: "Ngày (số)",
  weddingMonth: "Tháng (số)",
  weddingYear: "Năm cưới",
};

/** A key with no label (a variable from a newer album) shows as it is. */
export function varLabel(key: string): string {
  const label = VAR_LABELS[key];
  return label === undefined ? key : t(label);
}

/** The variable's name in the interface language between double braces. */
export function tokenOf(variable: AlbumVar): string {
  return varToken(getLang() === "en" ? variable.en : variable.name);
}

export function tokenOfKey(key: string): string {
  const variable = ALBUM_VARS.find((entry) => entry.key === key);
  return variable ? tokenOf(variable) : varToken(key);
}
