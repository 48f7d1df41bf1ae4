export interface NamingToken {
  readonly token: string;
  /** Interface text, shown through the translation function. */
  readonly label: string;
}

/** The placeholders an export file-name pattern may hold. */
export const NAMING_TOKENS: readonly NamingToken[] = Object.freeze([
  { token: "{ten}", label: "tên album" },
  { token: "{trang}", label: "số trang (01-02)" },
  { token: "{so}", label: "số thứ tự tấm (01, 02…)" },
  { token: "{tong}", label: "tổng số tấm" },
  { token: "{ngay}", label: "ngày xuất (20261113)" },
]);
